#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/json_text.h"
#include "documents/document_text.h"

namespace veltra {

// Everything the task views, search and backlinks read from one document.
struct DocumentIndex {
  std::string plainText;
  std::vector<DocumentHeading> headings;
  std::unordered_map<std::string, TaskSection> taskSections;
  std::unordered_map<std::string, int> mentionCounts;
};

DocumentIndex buildDocumentIndex(const nlohmann::json& doc);

// Document indexes per project, rebuilt only when the project's content text
// changes. Lives on the engine thread beside the store.
class DocumentIndexCache {
 public:
  // The index of `content`, from the cache when the project's content is the
  // same text as last time. Text that is not JSON indexes as an empty document.
  std::shared_ptr<const DocumentIndex> indexFor(const std::string& projectId, const JsonText& content);

  // Forgets the projects not listed (deleted ones).
  void retainOnly(const std::unordered_set<std::string>& projectIds);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    JsonText content;
    std::shared_ptr<const DocumentIndex> index;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace veltra
