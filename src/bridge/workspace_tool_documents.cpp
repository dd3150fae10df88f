/*
 * Supplies the tools' document services by wrapping the Markdown converters and the workspace
 * search in callbacks. Search takes its entries from a cache that lives as long as the callback or
 * a copy of it.
 */
#include "bridge/workspace_tool_documents.h"

#include <memory>

#include "core/store_state.h"
#include "documents/markdown_export.h"
#include "documents/markdown_import.h"
#include "documents/search.h"
#include "documents/search_entry_cache.h"

namespace veltra {

namespace {

nlohmann::ordered_json searchHits(const StoreState& state, const std::string& query,
                                  SearchEntryCache& cache) {
  const std::vector<SearchEntry>& entries = cache.entriesFor(state);
  nlohmann::ordered_json hits = nlohmann::ordered_json::array();
  // The groups are flattened into one list that keeps the order of the groups and of the hits
  // within them.
  for (const auto& group : querySearch(entries, query, state.settings.language)) {
    for (const auto& hit : group.hits) {
      const SearchEntry& entry = *hit.entry;
      nlohmann::ordered_json json;
      json["kind"] = std::string(toString(entry.kind));
      json["title"] = hit.label;
      // Keys that do not apply to an entry are left out rather than set to null.
      if (entry.subtitle) json["subtitle"] = *entry.subtitle;
      if (entry.projectId) json["projectId"] = *entry.projectId;
      if (entry.taskId) json["taskId"] = *entry.taskId;
      if (entry.folderId) json["folderId"] = *entry.folderId;
      hits.push_back(std::move(json));
    }
  }
  return hits;
}

}  // namespace

ToolDocuments workspaceToolDocuments() {
  ToolDocuments documents;
  documents.markdownToDocument = [](const std::string& markdown) {
    return markdownToDocument(markdown);
  };
  documents.documentToMarkdown = [](const nlohmann::json& document) {
    return docToMarkdown(document);
  };
  // Search entries are kept between calls until projects or folders change,
  // and then rebuilt only for the projects that changed.
  auto entries = std::make_shared<SearchEntryCache>();
  // Capturing the shared pointer by value makes copies of this callback use one cache, while
  // another call of workspaceToolDocuments starts a new one.
  documents.search = [entries](const StoreState& state, const std::string& query) {
    return searchHits(state, query, *entries);
  };
  return documents;
}

}  // namespace veltra
