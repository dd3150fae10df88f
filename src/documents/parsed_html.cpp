/*
 * Gives access to a gumbo tree built from repaired HTML text, walking down from the root to the
 * body and its direct children without copying nodes.
 */
#include "documents/parsed_html.h"

#include "documents/html_nesting_limit.h"
#include "documents/utf8_text.h"

namespace veltra {

// Gumbo nodes keep pointers into the parsed buffer, so the parse reads input_ rather than html.
// input_ has to stay declared before output_, or it would be parsed before it is initialised.
ParsedHtml::ParsedHtml(std::string_view html)
    : input_(limitHtmlNesting(validUtf8(html))),
      output_(gumbo_parse_with_options(&kGumboDefaultOptions, input_.data(), input_.size())) {}

const GumboNode* ParsedHtml::body() const {
  const GumboNode* html = root();
  if (html == nullptr) return nullptr;
  const GumboVector& children = html->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    // The type is tested first because v is a union, and its element member is valid for element
    // nodes.
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) return child;
  }
  return nullptr;
}

std::vector<const GumboNode*> ParsedHtml::bodyElements() const {
  std::vector<const GumboNode*> elements;
  const GumboNode* parent = body();
  if (parent == nullptr) return elements;
  const GumboVector& children = parent->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* node = static_cast<const GumboNode*>(children.data[i]);
    // Gumbo gives template elements a node type of their own.
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) elements.push_back(node);
  }
  return elements;
}

}  // namespace veltra
