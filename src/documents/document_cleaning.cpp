/*
 * Walks a parsed document tree and rewrites, in place, table spans, column widths and colours that
 * are out of range. cleanNode is the recursive driver: it sends tables to cleanTable, text nodes
 * to cleanMarks and cell backgrounds to cleanColor, then descends into the children. Each helper
 * returns whether it changed something, and these flags are joined on the way up, so
 * cleanedDocumentText can tell its caller that the stored text may stay as it is.
 */
#include "documents/document_cleaning.h"
#include "documents/node_type.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/css_color.h"

namespace veltra {

using nlohmann::json;

namespace {

json* attrsOf(json& node) {
  const auto it = node.find("attrs");
  return it != node.end() && it->is_object() ? &*it : nullptr;
}

json* contentOf(json& node) {
  const auto it = node.find("content");
  return it != node.end() && it->is_array() ? &*it : nullptr;
}

bool isCell(const json& node) {
  const std::string_view type = nodeType(node);
  return type == "tableCell" || type == "tableHeader";
}

// A colour attribute that is not a CSS colour becomes null.
bool cleanColor(json& attrs, const char* name) {
  const auto it = attrs.find(name);
  if (it == attrs.end() || it->is_null()) return false;
  if (it->is_string()) {
    // The returned spelling may differ from the stored one; it is then written back and counts as
    // a change.
    if (const auto color = cssColorOrNull(it->get_ref<const std::string&>())) {
      if (*color == it->get_ref<const std::string&>()) return false;
      *it = *color;
      return true;
    }
  }
  *it = nullptr;
  return true;
}

// The span attribute as a whole number (1 when absent or not a number).
long long spanOf(const json& attrs, const char* name) {
  const auto it = attrs.find(name);
  if (it == attrs.end() || !it->is_number()) return 1;
  const double value = it->get<double>();
  // Negated so that NaN also gives 1. The cap is compared as a double before the cast, because
  // casting a double too large for long long is undefined. 2.7 gives 2 and 1e30 gives 100.
  if (!(value >= 1)) return 1;
  return value >= static_cast<double>(kMaxCellSpan) ? kMaxCellSpan : static_cast<long long>(value);
}

// Writes only when the stored value differs, so an absent span that counts as 1 stays absent; a
// float such as 2.0 is rewritten as the integer 2.
bool setSpan(json& attrs, const char* name, long long value) {
  const auto it = attrs.find(name);
  if (it == attrs.end()) {
    if (value == 1) return false;
  } else if (it->is_number_integer() && it->get<long long>() == value) {
    return false;
  } else if (!it->is_number()) {
    return false;  // not ours to judge: the schema check refuses it
  }
  attrs[name] = value;
  return true;
}

bool cleanColwidth(json& attrs, long long colspan) {
  const auto it = attrs.find("colwidth");
  if (it == attrs.end() || !it->is_array()) return false;
  const auto size = static_cast<long long>(it->size());
  if (size == colspan) return false;
  if (size > colspan) {
    it->erase(it->begin() + colspan, it->end());
  } else {
    *it = nullptr;
  }
  return true;
}

bool cleanTable(json& table) {
  json* rows = contentOf(table);
  if (rows == nullptr) return false;
  const auto rowCount = static_cast<long long>(rows->size());
  // Width of each row with spans capped, and its number of cells.
  std::vector<long long> widths;
  std::vector<long long> cellCounts;
  for (json& row : *rows) {
    long long width = 0;
    long long cells = 0;
    if (json* content = contentOf(row)) {
      for (json& cell : *content) {
        if (!isCell(cell)) continue;
        ++cells;
        const json* attrs = attrsOf(cell);
        width += attrs != nullptr ? spanOf(*attrs, "colspan") : 1;
      }
    }
    widths.push_back(width);
    cellCounts.push_back(cells);
  }
  bool changed = false;
  for (long long r = 0; r < rowCount; ++r) {
    json* content = contentOf((*rows)[static_cast<std::size_t>(r)]);
    if (content == nullptr) continue;
    long long others = 0;
    for (long long other = 0; other < rowCount; ++other) {
      if (other != r) others = std::max(others, widths[other]);
    }
    // A row may be as wide as the widest other row, but needs at least one column per cell. With
    // rows of widths 50 (one cell) and 3, the first gets max(3, 1) = 3 and its colspan 50 becomes
    // 3. In a table of one row, others is 0, so each colspan becomes 1.
    const long long budget = std::max(others, cellCounts[r]);
    long long used = 0;
    long long cellsLeft = cellCounts[r];
    for (json& cell : *content) {
      if (!isCell(cell)) continue;
      // From here cellsLeft counts the cells after this one, and one column is kept for each: with
      // budget 5 and three cells, the first may span at most 5 - 0 - 2 = 3.
      --cellsLeft;
      json* attrs = attrsOf(cell);
      if (attrs == nullptr) {
        ++used;
        continue;
      }
      const long long colspan =
          std::max(1LL, std::min(spanOf(*attrs, "colspan"), budget - used - cellsLeft));
      const long long rowspan = std::min(spanOf(*attrs, "rowspan"), rowCount - r);
      // The call stands left of || so that it runs even when changed is already true.
      changed = setSpan(*attrs, "colspan", colspan) || changed;
      changed = setSpan(*attrs, "rowspan", rowspan) || changed;
      changed = cleanColwidth(*attrs, colspan) || changed;
      used += colspan;
    }
  }
  return changed;
}

bool cleanMarks(json& textNode) {
  const auto marks = textNode.find("marks");
  if (marks == textNode.end() || !marks->is_array()) return false;
  bool changed = false;
  for (json& mark : *marks) {
    if (!mark.is_object()) continue;
    const std::string_view type = nodeType(mark);
    if (type != "textStyle" && type != "highlight") continue;
    if (json* attrs = attrsOf(mark)) changed = cleanColor(*attrs, "color") || changed;
  }
  return changed;
}

bool cleanNode(json& node) {
  if (!node.is_object()) return false;
  bool changed = false;
  if (nodeType(node) == "text") return cleanMarks(node);
  if (nodeType(node) == "table") changed = cleanTable(node);
  if (isCell(node)) {
    if (json* attrs = attrsOf(node)) changed = cleanColor(*attrs, "backgroundColor") || changed;
  }
  if (json* content = contentOf(node)) {
    for (json& child : *content) changed = cleanNode(child) || changed;
  }
  return changed;
}

}  // namespace

bool cleanDocument(json& doc) { return cleanNode(doc); }

std::optional<std::string> cleanedDocumentText(std::string_view text) {
  // The fragments match the ends of colspan, rowspan, color and backgroundColor as quoted keys; a
  // chance match elsewhere costs only a parse.
  const bool mayNeedCleaning = text.find("span\"") != std::string_view::npos ||
                               text.find("olor\"") != std::string_view::npos;
  if (!mayNeedCleaning) return std::nullopt;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !cleanDocument(doc)) return std::nullopt;
  return doc.dump();
}

}  // namespace veltra
