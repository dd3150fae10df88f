// HTML (a pasted fragment, a saved page, binary garbage) -> document.
#include <cstdint>
#include <string_view>

#include "document_checks.h"
#include "documents/html_to_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltra;
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  // The first byte picks whether task marks are read, so both paths run.
  const HtmlParseOptions options{.keepTaskMarks = size == 0 || (data[0] & 1U) == 0};
  const nlohmann::json doc = htmlToDocument(html, options);
  fuzz::checkImportedDocument(doc);
  if (!options.keepTaskMarks) {
    fuzz::check(doc.dump().find("\"taskHighlight\"") == std::string::npos,
                "task marks appear although they were refused");
  }
  // Every valid document can be exported.
  docToMarkdown(doc);
  return 0;
}
