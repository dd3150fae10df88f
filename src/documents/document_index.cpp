/*
 * Derives the per-project document index and caches it beside the content it was built from, so
 * changed content is noticed by comparison and needs no invalidation call.
 */
#include "documents/document_index.h"

namespace veltra {

DocumentIndex buildDocumentIndex(const nlohmann::json& doc) {
  return DocumentIndex{documentPlainText(doc), documentHeadings(doc), taskSectionHeadings(doc),
                       taskMentionCounts(doc)};
}

std::shared_ptr<const DocumentIndex> DocumentIndexCache::indexFor(const std::string& projectId,
                                                                  const JsonText& content) {
  if (const auto it = entries_.find(projectId); it != entries_.end() && it->second.content == content) {
    return it->second.index;
  }
  nlohmann::json doc = content.parse();
  // The resulting index is cached too, so the same bad text is not parsed again at the next
  // lookup.
  if (doc.is_discarded()) doc = nullptr;
  auto index = std::make_shared<const DocumentIndex>(buildDocumentIndex(doc));
  // Callers still holding the replaced index keep it alive through their shared pointer.
  entries_[projectId] = Entry{content, index};
  return index;
}

void DocumentIndexCache::retainOnly(const std::unordered_set<std::string>& projectIds) {
  std::erase_if(entries_, [&](const auto& entry) { return !projectIds.contains(entry.first); });
}

}  // namespace veltra
