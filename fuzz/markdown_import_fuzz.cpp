// Markdown file contents (front matter, GitHub constructs, raw HTML, binary
// garbage) -> document, and the export of that document back in.
#include <cstdint>
#include <string_view>

#include "document_checks.h"
#include "documents/markdown_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltra;
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  const nlohmann::json doc = markdownToDocument(markdown);
  fuzz::checkImportedDocument(doc);
  fuzz::check(doc.dump().find("\"taskHighlight\"") == std::string::npos,
              "Markdown import created a task mark");
  topLevelElementCount(markdownToPmHtml(markdown));

  const std::string exported = docToMarkdown(doc);
  const nlohmann::json again = markdownToDocument(exported);
  fuzz::checkImportedDocument(again);
  return 0;
}
