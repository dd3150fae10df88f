/*
 * Reads a document and an element count from one parsed tree, leaving that tree unmodified and
 * consulting the clean-up decisions beside it.
 */
#include "documents/rendered_markdown.h"

#include <algorithm>
#include <vector>

#include "documents/markdown_import.h"

namespace veltra {

// cleanup_ is built from the tree of html_, so html_ has to stay the earlier member.
RenderedMarkdown::RenderedMarkdown(std::string_view markdown)
    : html_(renderMarkdownHtml(markdown)), cleanup_(html_.root()) {}

nlohmann::json RenderedMarkdown::document(const HtmlParseOptions& options) const {
  return htmlTreeToDocument(html_.root(), options, &cleanup_);
}

int RenderedMarkdown::topLevelElementCount() const {
  const std::vector<const GumboNode*> elements = html_.bodyElements();
  return static_cast<int>(std::count_if(elements.begin(), elements.end(), [&](const GumboNode* node) {
    return node->v.element.tag != GUMBO_TAG_IMG && !cleanup_.isRemoved(node);
  }));
}

}  // namespace veltra
