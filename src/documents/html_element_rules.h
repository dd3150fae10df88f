#pragma once

#include <gumbo.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// How the HTML forms of the document schema map to nodes and marks: one rule
// per element, read from its tag, attributes and inline style.

namespace veltra {

// Read-only access to a parsed element's tag, attributes and style.
class ElementView {
 public:
  explicit ElementView(const GumboNode* node) : node_(node) {}

  GumboTag tag() const { return node_->v.element.tag; }
  std::optional<std::string> attr(const char* name) const;
  bool hasAttr(const char* name) const { return attr(name).has_value(); }
  bool hasClass(std::string_view name) const;
  // Value of one property of the `style` attribute (lower-case name).
  std::optional<std::string> style(std::string_view property) const;
  const GumboNode* firstElementChild() const;

 private:
  const GumboNode* node_;
};

enum class RuleKind {
  Ignore,          // dropped with its content
  Transparent,     // only its content counts
  BlockBoundary,   // its content counts, in blocks of its own
  Textblock,       // paragraph, heading
  List,            // bulletList, orderedList, taskList
  ListItem,        // listItem, taskItem
  BlockContainer,  // blockquote, callout, detailsContent, table cells
  CodeBlock,
  Leaf,            // horizontalRule, hardBreak, image, taskMention
  Table,
  TableRow,
  Details,
  Summary,
  Mark,            // content with one more mark (`type` empty: no mark)
};

struct ElementRule {
  RuleKind kind = RuleKind::Transparent;
  std::string type;  // node or mark type
  nlohmann::json attrs;  // null when the node or mark takes only defaults
};

ElementRule classifyElement(const ElementView& element, bool keepTaskMarks);

struct StyleMarkChange {
  std::string type;
  bool add = true;  // false: the mark is cleared for the content
};

// Marks set or cleared by the element's inline style (font weight, font
// style, text decoration), in application order.
std::vector<StyleMarkChange> styleMarkChanges(const ElementView& element);

class HtmlCleanup;

// The text below `node` (all descendants, in order), leaving out elements that
// are dropped with their content; with `cleanup`, images count as their
// Markdown text. Iterative, so any depth is safe.
std::string visibleText(const GumboNode* node, const HtmlCleanup* cleanup = nullptr);

// Whether a link address may become a link: relative addresses and the usual
// web, mail and phone schemes; never script or data addresses.
bool isAllowedLinkAddress(std::string_view href);

}  // namespace veltra
