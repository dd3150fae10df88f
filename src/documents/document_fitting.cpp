/*
 * Sorts flat sequences of JSON nodes into children that a given container accepts, building
 * missing containers on the way. fitBlocks is the centre: the item, cell, row and details
 * functions pick out the nodes they know and pass the loose rest to it, directly or through one
 * another, and it closes inline runs with finishInlineRun. Nodes that already fit are taken over
 * without a look inside, so nested content has to be fitted before its parent. Sequences are
 * passed by value because their nodes are moved out.
 */
#include "documents/document_fitting.h"
#include "documents/node_type.h"

#include <optional>
#include <string>

namespace veltra {

using nlohmann::json;

namespace {

// Begins with a control character, which no type name in the schema does, so a schema lookup finds
// no spec for the marker and finishInlineRun skips it.
constexpr const char* kBoundaryType = "\x01boundary";

const json& marksOf(const json& node) {
  static const json kNone = json::array();
  const auto it = node.find("marks");
  return it != node.end() ? *it : kNone;
}

bool isItemType(std::string_view type) { return type == "listItem" || type == "taskItem"; }
bool isCellType(std::string_view type) { return type == "tableCell" || type == "tableHeader"; }

void appendChild(json& parent, json child) {
  json& content = parent["content"];
  if (!content.is_array()) content = json::array();
  content.push_back(std::move(child));
}

// Appends text nodes in document order. Text more than 512 levels down is left out without an
// error, which bounds the recursion.
void collectText(const json& node, json& out, int depth) {
  if (depth > 512 || !node.is_object()) return;
  if (nodeType(node) == "text") {
    out.push_back(node);
    return;
  }
  const auto content = node.find("content");
  if (content == node.end() || !content->is_array()) return;
  for (const json& child : *content) collectText(child, out, depth + 1);
}

}  // namespace

json blockBoundary() {
  json node(json::value_t::object);
  node.get_ref<json::object_t&>().emplace("type", kBoundaryType);
  return node;
}

bool isBlockBoundary(const json& node) { return nodeType(node) == kBoundaryType; }

json DocumentFitter::withContent(const std::string& type, const json& attrs, json content) const {
  json node = schema_.makeNode(type, attrs);
  // The strict schema check refuses an empty content array, so the key is left out instead.
  if (!content.empty()) node["content"] = std::move(content);
  return node;
}

json DocumentFitter::finishInlineRun(json run) const {
  json out = json::array();
  for (json& node : run) {
    const std::string_view type = nodeType(node);
    const NodeSpec* spec = schema_.node(type);
    if (spec == nullptr || spec->group != NodeGroup::Inline) continue;
    if (type != "text") {
      out.push_back(std::move(node));
      continue;
    }
    const auto textIt = node.find("text");
    if (textIt == node.end() || !textIt->is_string()) continue;
    // Edited in place: the node is moved to `out` or merged into its last text.
    std::string& text = textIt->get_ref<std::string&>();
    if (!text.empty() && text.front() == ' ') {
      // The test looks across node borders: "a " followed by " b" with other marks gives "a " and
      // "b".
      const bool afterSpace = out.empty() || nodeType(out.back()) == "hardBreak" ||
                              (nodeType(out.back()) == "text" &&
                               out.back()["text"].get_ref<const std::string&>().ends_with(' '));
      if (afterSpace) text.erase(0, 1);
    }
    if (text.empty()) continue;
    // Merging is needed for validity, as the schema check refuses neighbouring text nodes with
    // equal marks.
    if (!out.empty() && nodeType(out.back()) == "text" && marksOf(out.back()) == marksOf(node)) {
      out.back()["text"].get_ref<std::string&>() += text;
      continue;
    }
    out.push_back(std::move(node));
  }
  if (!out.empty() && nodeType(out.back()) == "text") {
    std::string& text = out.back()["text"].get_ref<std::string&>();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // A lone space after a taskMention is stripped to nothing here, and a text node without text
    // is invalid.
    if (text.empty()) out.erase(out.size() - 1);
  }
  return out;
}

json DocumentFitter::fitBlocks(json mixed) const {
  json blocks = json::array();
  json run = json::array();
  // The block last made by wrapping stray items, rows or cells, so that their
  // followers join it.
  std::optional<std::size_t> wrapper;
  std::string wrapperType;
  const auto resetWrapper = [&] {
    wrapper.reset();
    wrapperType.clear();
  };
  const auto flush = [&] {
    if (run.empty()) return;
    json inlineNodes = finishInlineRun(std::move(run));
    run = json::array();
    // Whitespace that came to nothing makes no paragraph and leaves the wrapper open, so stray
    // items with only blanks between them stay in one list.
    if (inlineNodes.empty()) return;
    blocks.push_back(withContent("paragraph", {}, std::move(inlineNodes)));
    resetWrapper();
  };
  const auto pushWrapper = [&](json block, const std::string& type) {
    blocks.push_back(std::move(block));
    // An index stays valid when blocks grows, where a pointer to the element could dangle.
    wrapper = blocks.size() - 1;
    wrapperType = type;
  };
  for (json& node : mixed) {
    if (isBlockBoundary(node)) {
      flush();
      resetWrapper();
      continue;
    }
    const std::string_view type = nodeType(node);
    const NodeSpec* spec = schema_.node(type);
    if (spec == nullptr || type == "doc") continue;
    if (spec->group == NodeGroup::Inline) {
      run.push_back(std::move(node));
      continue;
    }
    flush();
    if (spec->group == NodeGroup::Block) {
      blocks.push_back(std::move(node));
      resetWrapper();
    } else if (isItemType(type)) {
      const std::string listType = type == "taskItem" ? "taskList" : "bulletList";
      if (wrapper && wrapperType == listType) {
        appendChild(blocks[*wrapper], node);
      } else {
        pushWrapper(withContent(listType, {}, json::array({node})), listType);
      }
    } else if (type == "tableRow" || isCellType(type)) {
      json row = type == "tableRow" ? node : withContent("tableRow", {}, json::array({node}));
      if (wrapper && wrapperType == "table") {
        json& rows = blocks[*wrapper]["content"];
        if (isCellType(type)) {
          // A wrapper table is created with one row, so back() exists. A loose cell joins the
          // latest row, even one that arrived as a tableRow.
          appendChild(rows.back(), node);
        } else {
          rows.push_back(std::move(row));
        }
      } else {
        pushWrapper(withContent("table", {}, json::array({std::move(row)})), "table");
      }
    } else if (type == "detailsSummary") {
      // The paragraph is a placeholder that keeps the details node valid if no detailsContent
      // follows. The branch below replaces it at index 1, then closes the wrapper so that a second
      // detailsContent does not overwrite the first.
      json parts = json::array(
          {node, withContent("detailsContent", {}, json::array({schema_.makeNode("paragraph")}))});
      pushWrapper(withContent("details", {}, std::move(parts)), "details");
    } else if (type == "detailsContent") {
      if (wrapper && wrapperType == "details") {
        blocks[*wrapper]["content"][1] = std::move(node);
        resetWrapper();
      } else if (node.contains("content")) {
        // Without an open details wrapper the node has no place here, so its blocks are lifted
        // out.
        for (json& block : node["content"]) blocks.push_back(std::move(block));
      }
    }
  }
  flush();
  return blocks;
}

json DocumentFitter::fitRequiredBlocks(json mixed) const {
  json blocks = fitBlocks(std::move(mixed));
  if (blocks.empty()) blocks.push_back(schema_.makeNode("paragraph"));
  return blocks;
}

json DocumentFitter::fitItemBody(json mixed) const {
  json blocks = fitBlocks(std::move(mixed));
  // The ItemBody rule wants a paragraph at position 0; an item holding just a nested list gets an
  // empty one in front.
  if (blocks.empty() || nodeType(blocks[0]) != "paragraph") {
    blocks.insert(blocks.begin(), schema_.makeNode("paragraph"));
  }
  return blocks;
}

json DocumentFitter::fitListItems(json mixed, const std::string& itemType) const {
  json items = json::array();
  json loose = json::array();
  const auto flushLoose = [&] {
    if (loose.empty()) return;
    json body = fitBlocks(std::move(loose));
    loose = json::array();
    // Unlike in fitItemBody, an empty result makes nothing: blanks between two items must not turn
    // into an empty item.
    if (body.empty()) return;
    if (nodeType(body[0]) != "paragraph") body.insert(body.begin(), schema_.makeNode("paragraph"));
    items.push_back(withContent(itemType, {}, std::move(body)));
  };
  for (json& node : mixed) {
    const std::string_view type = nodeType(node);
    if (!isItemType(type)) {
      loose.push_back(std::move(node));
      continue;
    }
    flushLoose();
    if (type == itemType) {
      items.push_back(std::move(node));
    } else {
      // Only the content carries over. Attributes are the defaults, so a listItem turned into a
      // taskItem starts with checked false.
      items.push_back(withContent(itemType, {}, node.value("content", json::array())));
    }
  }
  flushLoose();
  return items;
}

json DocumentFitter::fitTableCells(json mixed) const {
  json cells = json::array();
  json loose = json::array();
  const auto flushLoose = [&] {
    if (loose.empty()) return;
    json blocks = fitBlocks(std::move(loose));
    loose = json::array();
    // Neighbouring loose nodes share one new cell, and blanks between real cells make none.
    if (!blocks.empty()) cells.push_back(withContent("tableCell", {}, std::move(blocks)));
  };
  for (json& node : mixed) {
    if (isCellType(nodeType(node))) {
      flushLoose();
      cells.push_back(std::move(node));
    } else {
      loose.push_back(std::move(node));
    }
  }
  flushLoose();
  return cells;
}

json DocumentFitter::fitTableRows(json mixed) const {
  json rows = json::array();
  json pending = json::array();  // cells and loose content outside any row
  const auto flushPending = [&] {
    if (pending.empty()) return;
    json cells = fitTableCells(std::move(pending));
    pending = json::array();
    if (!cells.empty()) rows.push_back(withContent("tableRow", {}, std::move(cells)));
  };
  for (json& node : mixed) {
    if (nodeType(node) != "tableRow") {
      pending.push_back(std::move(node));
      continue;
    }
    // Cells gathered so far form a row before this one is added, which keeps the source order.
    flushPending();
    if (node.contains("content")) rows.push_back(std::move(node));
  }
  flushPending();
  return rows;
}

// The first summary is used as such; later ones become paragraphs of the body, so their text is
// kept. The blocks of several detailsContent nodes are joined in order. The result has the two
// parts, in the order, that the DetailsParts rule asks for.
json DocumentFitter::fitDetails(json mixed) const {
  std::optional<json> summary;
  json body = json::array();
  for (json& node : mixed) {
    const std::string_view type = nodeType(node);
    if (type == "detailsSummary" && !summary) {
      summary = std::move(node);
    } else if (type == "detailsContent") {
      for (const json& block : node.value("content", json::array())) body.push_back(block);
    } else if (type == "detailsSummary") {
      body.push_back(withContent("paragraph", {}, node.value("content", json::array())));
    } else {
      body.push_back(std::move(node));
    }
  }
  return json::array({summary.value_or(schema_.makeNode("detailsSummary")),
                      withContent("detailsContent", {}, fitRequiredBlocks(std::move(body)))});
}

json DocumentFitter::fitSummaryText(json mixed) const {
  json texts = json::array();
  for (json& node : mixed) collectText(node, texts, 0);
  return finishInlineRun(std::move(texts));
}

}  // namespace veltra
