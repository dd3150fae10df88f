/*
 * Turns a parsed HTML tree into the JSON document of the schema. HtmlWalker goes down the tree
 * recursively: marks are passed down as an array, and finished nodes come back up in flat lists
 * that may mix inline and block nodes. At each element a rule picks the node or mark to create,
 * and the DocumentFitter arranges the mixed list into content that node may hold. The outermost
 * list is fitted into the doc node, which is cleaned last. An optional HtmlCleanup overrides rules
 * and hides nodes along the way.
 */
#include "documents/html_to_document.h"
#include "documents/node_type.h"

#include <gumbo.h>

#include <optional>
#include <string>
#include <vector>

#include "documents/document_cleaning.h"
#include "documents/document_fitting.h"
#include "documents/document_schema.h"
#include "documents/html_cleanup.h"
#include "documents/html_element_rules.h"
#include "documents/parsed_html.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

// Elements nested deeper than this are read as plain text.
constexpr int kMaxWalkDepth = 200;

// Holds references to the schema and options and a plain pointer to the clean-up, so all of them
// must outlive the walker. A null clean-up means the tree is read as it stands.
class HtmlWalker {
 public:
  HtmlWalker(const DocumentSchema& schema, const HtmlParseOptions& options, const HtmlCleanup* cleanup)
      : schema_(schema), fitter_(schema), options_(options), cleanup_(cleanup) {}

  // The root starts at depth 0 without marks. Cleaning works on the finished document in place, so
  // it has to come after the fitting.
  json documentFrom(const GumboNode* root) {
    json mixed = json::array();
    walk(root, json::array(), 0, mixed);
    json doc = fitter_.withContent("doc", {}, fitter_.fitRequiredBlocks(std::move(mixed)));
    cleanDocument(doc);
    return doc;
  }

 private:
  // The result is not yet valid content for any node: inline and block nodes stand side by side in
  // source order until the caller fits them.
  json children(const GumboNode* node, const json& marks, int depth) {
    json mixed = json::array();
    const GumboVector& list = node->v.element.children;
    for (unsigned i = 0; i < list.length; ++i) {
      walk(static_cast<const GumboNode*>(list.data[i]), marks, depth + 1, mixed);
    }
    return mixed;
  }

  void walk(const GumboNode* node, const json& marks, int depth, json& out) {
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        pushText(collapseHtmlWhitespace(node->v.text.text), marks, out);
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        // Past the limit the subtree adds a single text node with the marks collected so far,
        // which also ends the recursion. Comments and other node types fall to the default and add
        // nothing.
        if (depth > kMaxWalkDepth) {
          pushText(collapseHtmlWhitespace(visibleText(node, cleanup_)), marks, out);
        } else {
          element(node, marks, depth, out);
        }
        return;
      default:
        return;
    }
  }

  // Empty text makes no node, and the "marks" key is left out rather than stored as an empty
  // array.
  void pushText(std::string text, const json& marks, json& out) const {
    if (text.empty()) return;
    json node = textNode(std::move(text));
    if (!marks.empty()) node["marks"] = marks;
    out.push_back(std::move(node));
  }

  // A mark type occurs at most once: a link inside a link replaces the outer one. The marks then
  // go through the schema's sort instead of keeping the order in which the tags were nested.
  json withMark(const json& marks, json mark) const {
    json result = json::array();
    for (const json& existing : marks) {
      if (nodeType(existing) != nodeType(mark)) result.push_back(existing);
    }
    result.push_back(std::move(mark));
    return schema_.sortedMarks(std::move(result));
  }

  json withoutMark(const json& marks, const std::string& type) const {
    json result = json::array();
    for (const json& existing : marks) {
      if (nodeType(existing) != type) result.push_back(existing);
    }
    return result;
  }

  // The marks for the element's content when its style changes them.
  std::optional<json> styledMarks(const ElementView& el, const json& inherited) const {
    // No value means "use the inherited marks", while an empty array means the style removed the
    // last one. Changes apply in order, each to the result of the one before: removing bold from
    // inherited [bold] gives [].
    const std::vector<StyleMarkChange> changes = styleMarkChanges(el);
    if (changes.empty()) return std::nullopt;
    json marks = inherited;
    for (const StyleMarkChange& change : changes) {
      marks = change.add ? withMark(marks, schema_.makeMark(change.type))
                         : withoutMark(marks, change.type);
    }
    return marks;
  }

  // The rule of an element, as the clean-up pass would have left it.
  ElementRule ruleFor(const GumboNode* node, const ElementView& el) const {
    // What the clean-up found comes before the element's own rule, so an ordinary list it
    // recognised as a checklist becomes a taskList here.
    if (cleanup_ != nullptr) {
      if (cleanup_->isChecklist(node)) return {RuleKind::List, "taskList", {}};
      if (const std::optional<bool> checked = cleanup_->checklistItemState(node)) {
        return {RuleKind::ListItem, "taskItem", json{{"checked", *checked}}};
      }
    }
    return classifyElement(el, options_.keepTaskMarks);
  }

  // A paragraph or heading: the inline content up to the first block goes
  // into it; blocks and what follows them are lifted out for the parent.
  void textblock(const std::string& type, const json& attrs, json mixed, json& out) const {
    // For the content text "a", a block, text "b", the textblock gets "a", and the block and "b"
    // follow it in `out` for the parent to fit. A type the schema doesn't know also ends the
    // inline run. The textblock is written even if its run is empty.
    json leading = json::array();
    std::size_t i = 0;
    for (; i < mixed.size(); ++i) {
      const NodeSpec* spec = schema_.node(nodeType(mixed[i]));
      if (spec == nullptr || spec->group != NodeGroup::Inline) break;
      leading.push_back(std::move(mixed[i]));
    }
    out.push_back(fitter_.withContent(type, attrs, fitter_.finishInlineRun(std::move(leading))));
    // Continues at the node that stopped the first loop; those before it have been moved from and
    // must not be read again.
    for (; i < mixed.size(); ++i) out.push_back(std::move(mixed[i]));
  }

  void element(const GumboNode* node, const json& inherited, int depth, json& out) {
    if (cleanup_ != nullptr) {
      if (cleanup_->isRemoved(node)) return;
      // With a clean-up, images become text here and never reach their rule. The text takes the
      // marks of its surroundings, not any from the image's own style.
      if (node->v.element.tag == GUMBO_TAG_IMG) {
        pushText(collapseHtmlWhitespace(HtmlCleanup::imageText(node)), inherited, out);
        return;
      }
    }
    const ElementView el(node);
    const ElementRule rule = ruleFor(node, el);
    // Leaves before the children are visited, so the content is dropped along with the element.
    if (rule.kind == RuleKind::Ignore) return;
    const std::optional<json> styled = styledMarks(el, inherited);
    const json& marks = styled ? *styled : inherited;
    // Children are walked only when a case calls this. Code blocks and leaves don't, so nothing
    // below them is turned into nodes.
    const auto inner = [&](const json& innerMarks) { return children(node, innerMarks, depth); };
    switch (rule.kind) {
      case RuleKind::Textblock:
        textblock(rule.type, rule.attrs, inner(marks), out);
        return;
      case RuleKind::List: {
        // The list type decides which item type the content is fitted to. A list left without
        // items is omitted, as is a table without rows below.
        json items =
            fitter_.fitListItems(inner(marks), rule.type == "taskList" ? "taskItem" : "listItem");
        if (!items.empty())
          out.push_back(fitter_.withContent(rule.type, rule.attrs, std::move(items)));
        return;
      }
      case RuleKind::ListItem:
        out.push_back(
            fitter_.withContent(rule.type, rule.attrs, fitter_.fitItemBody(inner(marks))));
        return;
      case RuleKind::BlockContainer:
        out.push_back(
            fitter_.withContent(rule.type, rule.attrs, fitter_.fitRequiredBlocks(inner(marks))));
        return;
      case RuleKind::CodeBlock: {
        // Takes the text without collapsing whitespace or applying marks, as line breaks and
        // indentation matter in code. One final line feed is removed: "a\nb\n" is stored as
        // "a\nb", and "a\n\n" keeps its first.
        std::string text = visibleText(node, cleanup_);
        if (text.ends_with('\n')) text.pop_back();
        json content = json::array();
        if (!text.empty()) content.push_back(textNode(std::move(text)));
        out.push_back(fitter_.withContent(rule.type, rule.attrs, std::move(content)));
        return;
      }
      case RuleKind::Leaf:
        out.push_back(schema_.makeNode(rule.type, rule.attrs));
        return;
      case RuleKind::Table: {
        json rows = fitter_.fitTableRows(inner(marks));
        if (!rows.empty())
          out.push_back(fitter_.withContent(rule.type, rule.attrs, std::move(rows)));
        return;
      }
      case RuleKind::TableRow:
        out.push_back(
            fitter_.withContent(rule.type, rule.attrs, fitter_.fitTableCells(inner(marks))));
        return;
      case RuleKind::Details:
        out.push_back(fitter_.withContent(rule.type, rule.attrs, fitter_.fitDetails(inner(marks))));
        return;
      case RuleKind::Summary:
        out.push_back(
            fitter_.withContent(rule.type, rule.attrs, fitter_.fitSummaryText(inner(marks))));
        return;
      case RuleKind::Mark: {
        // The element's mark is added after the style changes, so it replaces one of the same
        // type. A rule without a type passes on just the styled marks.
        const json innerMarks =
            rule.type.empty() ? marks : withMark(marks, schema_.makeMark(rule.type, rule.attrs));
        for (json& child : inner(innerMarks)) out.push_back(std::move(child));
        return;
      }
      // The element gets no node of its own, but its edges must separate text: a<div>b</div>c
      // yields "a", a boundary, "b", a boundary and "c", so the three don't run together.
      case RuleKind::BlockBoundary:
        out.push_back(blockBoundary());
        for (json& child : inner(marks)) out.push_back(std::move(child));
        out.push_back(blockBoundary());
        return;
      case RuleKind::Transparent:
        for (json& child : inner(marks)) out.push_back(std::move(child));
        return;
      case RuleKind::Ignore:
        return;
    }
  }

  const DocumentSchema& schema_;
  DocumentFitter fitter_;
  const HtmlParseOptions& options_;
  const HtmlCleanup* cleanup_;
};

}  // namespace

// The nodes belong to `parsed`, which lives until the document has been built. No clean-up is
// passed, so checklists and images follow the ordinary element rules.
json htmlToDocument(std::string_view html, const HtmlParseOptions& options) {
  const ParsedHtml parsed(html);
  return htmlTreeToDocument(parsed.root(), options);
}

json htmlTreeToDocument(const GumboNode* root, const HtmlParseOptions& options, const HtmlCleanup* cleanup) {
  const DocumentSchema& schema = documentSchema();
  // Without a tree there is nothing to walk, so the smallest document, one empty paragraph, is
  // built directly.
  if (root == nullptr)
    return DocumentFitter(schema).withContent("doc", {},
                                              json::array({schema.makeNode("paragraph")}));
  return HtmlWalker(schema, options, cleanup).documentFrom(root);
}

}  // namespace veltra
