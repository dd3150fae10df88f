#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The node and mark types of a text project's document, as data: what each
// node may hold, the attributes with their defaults, and the order in which
// marks are listed on a text node (the rich-text editor sorts them the same
// way, so documents built here load unchanged there).

namespace veltra {

enum class NodeGroup { None, Block, Inline };

// What a node may hold, in the shapes the editor's schema accepts.
enum class ContentRule {
  Leaf,          // nothing
  Blocks,        // block+
  Inline,        // inline* (text, hardBreak, taskMention), marks allowed
  Text,          // text* with marks (details summary)
  PlainText,     // text* without marks (code block)
  ListItems,     // listItem+
  TaskItems,     // taskItem+
  ItemBody,      // paragraph block*
  DetailsParts,  // detailsSummary detailsContent
  TableRows,     // tableRow+
  TableCells,    // (tableCell | tableHeader)*
};

struct AttrSpec {
  std::string name;
  nlohmann::json defaultValue;
};

struct NodeSpec {
  std::string name;
  NodeGroup group = NodeGroup::None;
  ContentRule content = ContentRule::Leaf;
  std::vector<AttrSpec> attrs;
};

struct MarkSpec {
  std::string name;
  std::vector<AttrSpec> attrs;
};

class DocumentSchema {
 public:
  // The program's schema.
  DocumentSchema();

  const NodeSpec* node(std::string_view name) const;
  const MarkSpec* mark(std::string_view name) const;
  const std::vector<NodeSpec>& nodes() const { return nodes_; }
  // Mark types in their listing order.
  const std::vector<MarkSpec>& marks() const { return marks_; }

  // Listing position of a mark type; unknown types sort last.
  std::size_t markRank(std::string_view name) const;

  // A node of `type` with every attribute present: `given` values override the
  // defaults, unknown keys are dropped. No `attrs` for types without any.
  nlohmann::json makeNode(std::string_view type, const nlohmann::json& given = {}) const;
  nlohmann::json makeMark(std::string_view type, const nlohmann::json& given = {}) const;

  // `marks` ordered by rank (stable), as the editor lists them.
  nlohmann::json sortedMarks(nlohmann::json marks) const;

  // The first way `doc` breaks the schema (unknown type, content rule, empty
  // text, marks where none are allowed, two equal-marked neighbours, missing
  // attributes when `requireAllAttrs`), or nullopt for a valid document.
  std::optional<std::string> findViolation(const nlohmann::json& doc,
                                           bool requireAllAttrs = true) const;

 private:
  std::optional<std::string> checkNode(const nlohmann::json& node, bool requireAllAttrs,
                                       int depth) const;
  std::optional<std::string> checkContent(const NodeSpec& spec, const nlohmann::json& content,
                                          bool requireAllAttrs, int depth) const;

  std::vector<NodeSpec> nodes_;
  std::vector<MarkSpec> marks_;
};

// A text node holding `text` (not empty), without marks.
nlohmann::json textNode(std::string text);

// The schema instance shared by the documents code (immutable).
const DocumentSchema& documentSchema();

}  // namespace veltra
