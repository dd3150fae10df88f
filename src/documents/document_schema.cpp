/*
 * Defines the node and mark types a document may hold, and uses these tables both to build nodes
 * and to check documents. makeNode and makeMark fill in default attributes. findViolation starts a
 * descent in which checkNode looks at one node and checkContent at its children, each calling the
 * other until the first violation, which is returned as text; nullopt means the document conforms.
 * requireAllAttrs switches on a stricter form: full attributes, ordered marks and no empty content
 * arrays. The constructor fills the tables, and documentSchema hands out one shared instance.
 */
#include "documents/document_schema.h"
#include "documents/node_type.h"

#include <algorithm>

namespace veltra {

using nlohmann::json;

namespace {

// The root has depth 0, so the depth test lets a node at 1000 through and refuses one at 1001
// before the recursion goes further.
constexpr int kMaxCheckedDepth = 1000;

std::vector<AttrSpec> tableCellAttrs() {
  return {{"colspan", 1},          {"rowspan", 1},         {"colwidth", nullptr},
          {"backgroundColor", nullptr}, {"borderTop", nullptr}, {"borderRight", nullptr},
          {"borderBottom", nullptr},    {"borderLeft", nullptr}};
}

// Nodes and marks are built key by key: a braced initializer list would build
// and then convert a temporary array for every pair, and imports make many
// thousands of them.
json typed(std::string_view type) {
  json value(json::value_t::object);
  value.get_ref<json::object_t&>().emplace("type", type);
  return value;
}

// Goes by the specs, not by `given`: attributes unknown to the type are dropped, missing ones get
// their default, and an explicit null in `given` wins over the default. A `given` that is not an
// object counts as empty.
json attrsWithDefaults(const std::vector<AttrSpec>& specs, const json& given) {
  json attrs(json::value_t::object);
  auto& object = attrs.get_ref<json::object_t&>();
  for (const AttrSpec& spec : specs) {
    const auto it = given.is_object() ? given.find(spec.name) : given.end();
    object.emplace(spec.name, given.is_object() && it != given.end() ? *it : spec.defaultValue);
  }
  return attrs;
}

std::optional<std::string> missingAttr(const std::vector<AttrSpec>& specs, const json& object,
                                       const std::string& type) {
  if (specs.empty()) return std::nullopt;
  const auto attrs = object.find("attrs");
  if (attrs == object.end() || !attrs->is_object()) return type + " lacks attrs";
  for (const AttrSpec& spec : specs) {
    // Presence is enough: a null value passes, as many defaults are null themselves.
    if (!attrs->contains(spec.name)) return type + " lacks attribute " + spec.name;
  }
  return std::nullopt;
}

}  // namespace

DocumentSchema::DocumentSchema() {
  using G = NodeGroup;
  using C = ContentRule;
  // Each entry gives name, group, content rule and attributes with their defaults. Types in group
  // None, such as listItem or tableRow, are accepted only by rules that name them, so they cannot
  // stand as free blocks.
  nodes_ = {
      {"doc", G::None, C::Blocks, {}},
      {"paragraph", G::Block, C::Inline, {}},
      {"text", G::Inline, C::Leaf, {}},
      {"heading", G::Block, C::Inline, {{"level", 1}}},
      {"bulletList", G::Block, C::ListItems, {}},
      {"orderedList", G::Block, C::ListItems, {{"start", 1}, {"type", nullptr}}},
      {"listItem", G::None, C::ItemBody, {}},
      {"taskList", G::Block, C::TaskItems, {}},
      {"taskItem", G::None, C::ItemBody, {{"checked", false}}},
      {"blockquote", G::Block, C::Blocks, {}},
      {"codeBlock", G::Block, C::PlainText, {{"language", nullptr}}},
      {"horizontalRule", G::Block, C::Leaf, {}},
      {"hardBreak", G::Inline, C::Leaf, {}},
      {"image",
       G::Block,
       C::Leaf,
       {{"src", nullptr}, {"alt", nullptr}, {"title", nullptr}, {"width", nullptr}, {"height", nullptr}}},
      {"callout", G::Block, C::Blocks, {{"emoji", "💡"}}},
      {"details", G::Block, C::DetailsParts, {{"open", false}}},
      {"detailsSummary", G::None, C::Text, {}},
      {"detailsContent", G::None, C::Blocks, {}},
      {"table", G::Block, C::TableRows, {}},
      {"tableRow", G::None, C::TableCells, {}},
      {"tableCell", G::None, C::Blocks, tableCellAttrs()},
      {"tableHeader", G::None, C::Blocks, tableCellAttrs()},
      {"taskMention", G::Inline, C::Leaf, {{"taskId", nullptr}, {"label", nullptr}}},
  };
  // Listing order of marks on a text node: the editor orders mark types by
  // extension priority (link first, then text style), then registration order.
  marks_ = {
      {"link",
       {{"href", nullptr},
        {"target", "_blank"},
        {"rel", "noopener noreferrer"},
        {"class", "editor-link"},
        {"title", nullptr}}},
      {"textStyle", {{"color", nullptr}}},
      {"bold", {}},
      {"italic", {}},
      {"strike", {}},
      {"code", {}},
      {"taskHighlight", {{"taskId", nullptr}, {"markId", nullptr}}},
      {"highlight", {{"color", nullptr}}},
      {"underline", {}},
  };
}

// Searches linearly. The pointer leads into nodes_ and is null for an unknown name, which is how
// callers detect foreign types.
const NodeSpec* DocumentSchema::node(std::string_view name) const {
  const auto it = std::find_if(nodes_.begin(), nodes_.end(),
                               [&](const NodeSpec& spec) { return spec.name == name; });
  return it == nodes_.end() ? nullptr : &*it;
}

const MarkSpec* DocumentSchema::mark(std::string_view name) const {
  const auto it = std::find_if(marks_.begin(), marks_.end(),
                               [&](const MarkSpec& spec) { return spec.name == name; });
  return it == marks_.end() ? nullptr : &*it;
}

std::size_t DocumentSchema::markRank(std::string_view name) const {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i].name == name) return i;
  }
  // An unknown mark ranks after the known ones: link is 0, bold 2, underline 8 and an unknown type
  // 9.
  return marks_.size();
}

json DocumentSchema::makeNode(std::string_view type, const json& given) const {
  json node = typed(type);
  // An unknown type still yields a node holding just its type; attributes given for it, or for a
  // type without specs, are ignored.
  if (const NodeSpec* spec = this->node(type); spec != nullptr && !spec->attrs.empty()) {
    node["attrs"] = attrsWithDefaults(spec->attrs, given);
  }
  return node;
}

json DocumentSchema::makeMark(std::string_view type, const json& given) const {
  json mark = typed(type);
  if (const MarkSpec* spec = this->mark(type); spec != nullptr && !spec->attrs.empty()) {
    mark["attrs"] = attrsWithDefaults(spec->attrs, given);
  }
  return mark;
}

json DocumentSchema::sortedMarks(json marks) const {
  if (!marks.is_array()) return json::array();
  // Stable, so marks of equal rank, unknown ones among them, keep their given order.
  std::stable_sort(marks.begin(), marks.end(), [&](const json& a, const json& b) {
    return markRank(nodeType(a)) < markRank(nodeType(b));
  });
  return marks;
}

std::optional<std::string> DocumentSchema::findViolation(const json& doc,
                                                         bool requireAllAttrs) const {
  if (nodeType(doc) != "doc") return "root is not a doc";
  return checkNode(doc, requireAllAttrs, 0);
}

std::optional<std::string> DocumentSchema::checkNode(const json& node, bool requireAllAttrs,
                                                     int depth) const {
  if (depth > kMaxCheckedDepth) return "nesting too deep";
  const std::string type(nodeType(node));
  const NodeSpec* spec = this->node(type);
  if (spec == nullptr) return "unknown node type '" + type + "'";
  if (requireAllAttrs) {
    if (auto missing = missingAttr(spec->attrs, node, type)) return missing;
  }
  if (type == "text") {
    const auto text = node.find("text");
    if (text == node.end() || !text->is_string() || text->get_ref<const std::string&>().empty()) {
      return "text node without text";
    }
    if (!node.contains("marks")) return std::nullopt;
    const json& marks = node["marks"];
    if (!marks.is_array() || marks.empty()) return "marks must be a non-empty array";
    std::size_t lastRank = 0;
    for (const json& mark : marks) {
      const MarkSpec* markSpec = this->mark(nodeType(mark));
      if (markSpec == nullptr) return "unknown mark type '" + std::string(nodeType(mark)) + "'";
      if (requireAllAttrs) {
        if (auto missing = missingAttr(markSpec->attrs, mark, markSpec->name)) return missing;
        const std::size_t rank = markRank(markSpec->name);
        // Ranks may not fall: bold (2) followed by link (0) is refused, link followed by bold
        // passes. sortedMarks produces this order.
        if (rank < lastRank) return "marks out of order";
        lastRank = rank;
      }
    }
    return std::nullopt;
  }
  const auto content = node.find("content");
  // Missing content is checked as an empty array, so a list without items is still caught by the
  // needsChild test.
  if (content == node.end()) return checkContent(*spec, json::array(), requireAllAttrs, depth);
  if (!content->is_array()) return type + " content is not an array";
  if (requireAllAttrs && content->empty()) return type + " has an empty content array";
  return checkContent(*spec, *content, requireAllAttrs, depth);
}

// Tests each child's place first and its inside second, so a misplaced child is reported under its
// parent's name, before any violation within it.
std::optional<std::string> DocumentSchema::checkContent(const NodeSpec& spec, const json& content,
                                                        bool requireAllAttrs, int depth) const {
  const auto fail = [&](const std::string& why) {
    return std::optional<std::string>(spec.name + ": " + why);
  };
  const auto groupOf = [&](const json& child) {
    const NodeSpec* childSpec = node(nodeType(child));
    // An unknown child counts as None and so fails the rules that go by group.
    return childSpec == nullptr ? NodeGroup::None : childSpec->group;
  };
  for (std::size_t i = 0; i < content.size(); ++i) {
    const json& child = content[i];
    const std::string_view childType = nodeType(child);
    bool allowed = false;
    switch (spec.content) {
      // Reached only when there is a child; a leaf without content skips the loop and passes.
      case ContentRule::Leaf: return fail("leaf with content");
      case ContentRule::Blocks: allowed = groupOf(child) == NodeGroup::Block; break;
      case ContentRule::Inline: allowed = groupOf(child) == NodeGroup::Inline; break;
      case ContentRule::Text: allowed = childType == "text"; break;
      case ContentRule::PlainText: allowed = childType == "text" && !child.contains("marks"); break;
      case ContentRule::ListItems: allowed = childType == "listItem"; break;
      case ContentRule::TaskItems: allowed = childType == "taskItem"; break;
      case ContentRule::ItemBody:
        // A paragraph followed by a bulletList passes; a bulletList alone fails at position 0.
        allowed = i == 0 ? childType == "paragraph" : groupOf(child) == NodeGroup::Block;
        break;
      case ContentRule::DetailsParts:
        // Count and order both matter: a lone detailsSummary already fails at position 0, because
        // the size is 1.
        allowed = content.size() == 2 && childType == (i == 0 ? "detailsSummary" : "detailsContent");
        break;
      case ContentRule::TableRows: allowed = childType == "tableRow"; break;
      case ContentRule::TableCells: allowed = childType == "tableCell" || childType == "tableHeader"; break;
    }
    if (!allowed) return fail("'" + std::string(childType) + "' not allowed at position " + std::to_string(i));
    // A missing marks key equals an empty array here, so two plain text nodes side by side are
    // refused as well.
    if (i > 0 && childType == "text" && nodeType(content[i - 1]) == "text" &&
        child.value("marks", json::array()) == content[i - 1].value("marks", json::array())) {
      return fail("adjacent text nodes with equal marks");
    }
    if (auto violation = checkNode(child, requireAllAttrs, depth + 1)) return violation;
  }
  // The loop cannot object to an empty array, so the rules that need a child are listed here.
  // Paragraphs, code blocks, summaries and table rows may be empty.
  const bool needsChild = spec.content == ContentRule::Blocks || spec.content == ContentRule::ListItems ||
                          spec.content == ContentRule::TaskItems || spec.content == ContentRule::ItemBody ||
                          spec.content == ContentRule::DetailsParts || spec.content == ContentRule::TableRows;
  if (needsChild && content.empty()) return fail("needs content");
  return std::nullopt;
}

// The node passes checkNode only if `text` is not empty.
json textNode(std::string text) {
  json node = typed("text");
  node.get_ref<json::object_t&>().emplace("text", std::move(text));
  return node;
}

const DocumentSchema& documentSchema() {
  // Built on the first call; the language guarantees a single initialisation even when threads
  // race to it.
  static const DocumentSchema kSchema;
  return kSchema;
}

}  // namespace veltra
