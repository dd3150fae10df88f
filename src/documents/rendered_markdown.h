#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "documents/html_cleanup.h"
#include "documents/html_to_document.h"
#include "documents/parsed_html.h"

// Markdown rendered to HTML and parsed once, with the clean-up pass decided on
// the tree. The document and the count of top-level elements are read from
// that tree as the cleaned HTML would give them, without writing the HTML out
// and parsing it a second time (which used to be a third of an import's cost).

namespace veltra {

class RenderedMarkdown {
 public:
  explicit RenderedMarkdown(std::string_view markdown);

  RenderedMarkdown(const RenderedMarkdown&) = delete;
  RenderedMarkdown& operator=(const RenderedMarkdown&) = delete;

  // The document the cleaned HTML parses to (see htmlToDocument).
  nlohmann::json document(const HtmlParseOptions& options) const;

  // Number of top-level elements of the cleaned HTML (images there are text).
  int topLevelElementCount() const;

 private:
  const ParsedHtml html_;
  const HtmlCleanup cleanup_;
};

}  // namespace veltra
