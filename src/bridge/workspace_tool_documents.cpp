#include "bridge/workspace_tool_documents.h"

#include "documents/markdown_import.h"

namespace veltra {

ToolDocuments workspaceToolDocuments() {
  ToolDocuments documents;
  documents.markdownToDocument = [](const std::string& markdown) {
    return markdownToDocument(markdown);
  };
  return documents;
}

}  // namespace veltra
