#include "bridge/workspace_tool_documents.h"

#include <memory>
#include <unordered_set>

#include "core/store_state.h"
#include "documents/markdown_export.h"
#include "documents/markdown_import.h"
#include "documents/search.h"

namespace veltra {

namespace {

nlohmann::ordered_json searchHits(const StoreState& state, const std::string& query,
                                  DocumentIndexCache& indexes) {
  const auto entries = buildSearchEntries(*state.projects, *state.folders, indexes);
  const auto liveIds = state.liveProjectIds();
  indexes.retainOnly({liveIds.begin(), liveIds.end()});
  nlohmann::ordered_json hits = nlohmann::ordered_json::array();
  for (const auto& group : querySearch(entries, query, state.settings.language)) {
    for (const auto& hit : group.hits) {
      const SearchEntry& entry = *hit.entry;
      nlohmann::ordered_json json;
      json["kind"] = std::string(toString(entry.kind));
      json["title"] = hit.label;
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
  // Document indexes are kept between calls: unchanged projects are not
  // indexed again.
  auto indexes = std::make_shared<DocumentIndexCache>();
  documents.search = [indexes](const StoreState& state, const std::string& query) {
    return searchHits(state, query, *indexes);
  };
  return documents;
}

}  // namespace veltra
