/*
 * Walks a document's JSON tree to collect its plain text, headings, task sections and mention
 * counts. Headings, sections and counts share one depth-first walk, whose callback gathers results
 * and decides whether to descend. Plain text has its own recursion, because it must act after a
 * node's children as well as before them. Heading text comes from running that plain-text path on
 * the heading node itself. No state survives a call.
 */
#include "documents/document_text.h"
#include "documents/node_type.h"

#include <optional>

#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

// Deeper stored trees are not read further rather than risking the stack.
constexpr int kMaxDepth = 400;

void appendPlainText(const json& node, std::string& out, int depth) {
  if (depth > kMaxDepth || !node.is_object()) return;
  if (nodeType(node) == "text") {
    const auto text = node.find("text");
    if (text != node.end() && text->is_string()) out += text->get_ref<const std::string&>();
    return;
  }
  // Only containers with children separate their text (a leaf such as an
  // image or a mention adds nothing, not even a space).
  const json& content = nodeContent(node);
  if (content.empty()) return;
  for (const json& child : content) appendPlainText(child, out, depth + 1);
  // Added even when the children gave no text, since normalizedSpaces collapses the surplus:
  // paragraphs "a" and "b" give "a b  " here and "a b" in the end.
  out += ' ';
}

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string normalizedSpaces(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inSpace = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The no-break space takes two bytes in UTF-8, so a match skips one extra byte. compare
    // shortens its range at the end of the string, so a final lone byte is not read past.
    const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
    if (isWhitespace(text[i]) || nbsp) {
      if (!inSpace) out.push_back(' ');
      inSpace = true;
      if (nbsp) ++i;
      continue;
    }
    out.push_back(text[i]);
    inSpace = false;
  }
  return std::string(trimText(out));
}

int headingLevel(const json& heading) {
  const json* level = nodeAttr(heading, "level");
  if (level == nullptr || !level->is_number()) return 1;
  const double value = level->get<double>();
  // The range is tested before the cast, so a huge number never reaches it. Fractions are cut: 2.5
  // gives 2, while 6.5 gives 0.
  return value >= 1 && value <= 6 ? static_cast<int>(value) : 0;  // 0: outside every section rule
}

std::string taskIdOfSpan(const json& node) {
  const auto marks = node.find("marks");
  if (marks == node.end() || !marks->is_array()) return {};
  for (const json& mark : *marks) {
    if (nodeType(mark) != "taskHighlight") continue;
    const json* taskId = nodeAttr(mark, "taskId");
    if (taskId != nullptr && taskId->is_string()) return taskId->get<std::string>();
  }
  return {};
}

// Depth-first walk in document order with a callback per node; the callback
// returns false to skip the node's children.
template <typename Visit>
void walk(const json& node, const Visit& visit, int depth) {
  if (depth > kMaxDepth || !visit(node)) return;
  for (const json& child : nodeContent(node)) walk(child, visit, depth + 1);
}

}  // namespace

std::string documentPlainText(const json& doc) {
  std::string raw;
  appendPlainText(doc, raw, 0);
  return normalizedSpaces(raw);
}

std::vector<DocumentHeading> documentHeadings(const json& doc) {
  std::vector<DocumentHeading> headings;
  walk(doc, [&](const json& node) {
    if (nodeType(node) != "heading") return true;
    std::string text = documentPlainText(node);
    if (!text.empty()) {
      // The list size is read before the push, so it equals the new heading's index.
      headings.push_back({std::move(text), headingLevel(node), static_cast<int>(headings.size())});
    }
    return false;
  }, 0);
  return headings;
}

std::unordered_map<std::string, TaskSection> taskSectionHeadings(const json& doc) {
  std::unordered_map<std::string, TaskSection> sections;
  std::optional<TaskSection> current;
  walk(doc, [&](const json& node) {
    const std::string_view type = nodeType(node);
    if (type == "heading") {
      const int level = headingLevel(node);
      if (level >= 1 && level <= 3) {
        std::string text = documentPlainText(node);
        // An empty heading ends the current section instead of extending it. Levels 4 to 6 never
        // get here and leave the section as it was.
        current = text.empty() ? std::nullopt : std::optional<TaskSection>(TaskSection{std::move(text), level});
      }
      return false;
    }
    if (type == "text" && current) {
      const std::string taskId = taskIdOfSpan(node);
      // try_emplace keeps an entry already stored, so a later span of the same task under another
      // heading changes nothing.
      if (!taskId.empty()) sections.try_emplace(taskId, *current);
    }
    return true;
  }, 0);
  return sections;
}

std::unordered_map<std::string, int> taskMentionCounts(const json& doc) {
  std::unordered_map<std::string, int> counts;
  walk(doc, [&](const json& node) {
    if (nodeType(node) == "taskMention") {
      const json* taskId = nodeAttr(node, "taskId");
      if (taskId != nullptr && taskId->is_string()) ++counts[taskId->get<std::string>()];
    }
    return true;
  }, 0);
  return counts;
}

}  // namespace veltra
