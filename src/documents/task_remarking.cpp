/*
 * Puts task marks back on a document body that was rewritten without them. The previous body is
 * reduced to the plain text of its marked blocks with the place of each span; blocks of the new
 * body are reduced the same way and compared. Blocks with equal text regain their spans first,
 * then paragraphs that equal a task's text are marked. Both passes share one set of placed task
 * ids, so the second pass takes only tasks the first left over. Offsets throughout are bytes of
 * the text that `inlineText` yields.
 */
#include "documents/task_remarking.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/document_ops.h"
#include "documents/document_schema.h"

namespace veltra {

using nlohmann::json;

namespace {

// Gives an empty view for a non-object, a missing key or a value that is not a string, so callers
// can probe malformed nodes without checks. The view points into `object` and must not outlive a
// change to it.
std::string_view stringField(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}

// These types end the descent of `forEachTextblock`: their children are read as inline nodes, not
// as further blocks.
bool isTextblock(const json& node) {
  const std::string_view type = stringField(node, "type");
  return type == "paragraph" || type == "heading" || type == "detailsSummary";
}

// Finds the attributes of the first task mark that has both ids, passing over incomplete ones. The
// pointer leads into `textNode`, so it is valid only while that node stays unchanged.
const json* taskMarkOf(const json& textNode) {
  const auto marks = textNode.find("marks");
  if (marks == textNode.end() || !marks->is_array()) return nullptr;
  for (const json& mark : *marks) {
    if (stringField(mark, "type") != "taskHighlight") continue;
    const auto attrs = mark.find("attrs");
    if (attrs == mark.end() || !attrs->is_object()) continue;
    if (!stringField(*attrs, "taskId").empty() && !stringField(*attrs, "markId").empty()) return &*attrs;
  }
  return nullptr;
}

// What an inline node contributes to its block's text, the way Markdown
// writes it: mentions as "@" + label, line breaks as line feeds.
std::string inlineText(const json& node) {
  // `readBlock` and `markBlock` both measure nodes through this function. If their lengths
  // differed, ranges would land on the wrong characters. A node of any other type adds nothing and
  // so takes up no offset.
  const std::string_view type = stringField(node, "type");
  if (type == "text") return std::string(stringField(node, "text"));
  if (type == "hardBreak") return "\n";
  if (type == "taskMention") {
    const auto attrs = node.find("attrs");
    const std::string_view label = attrs != node.end() ? stringField(*attrs, "label") : std::string_view();
    return "@" + std::string(label.empty() ? "task" : label);
  }
  return {};
}

// A half-open range: `from` is the first byte of the span and `to` is the byte after its last.
struct MarkedRange {
  std::string taskId;
  std::string markId;
  std::size_t from = 0;
  std::size_t to = 0;
};

struct BlockText {
  std::string text;
  std::vector<MarkedRange> ranges;  // task spans, neighbours of one mark joined
};

// Joins the inline texts and records where marked text nodes fall. With "ab" and a bold "cd" both
// under one mark, the text is "abcd" and there is a single range from 0 to 4.
BlockText readBlock(const json& block) {
  BlockText result;
  const auto content = block.find("content");
  if (content == block.end() || !content->is_array()) return result;
  for (const json& node : *content) {
    const std::size_t from = result.text.size();
    result.text += inlineText(node);
    const json* mark = stringField(node, "type") == "text" ? taskMarkOf(node) : nullptr;
    if (mark == nullptr) continue;
    const std::string taskId(stringField(*mark, "taskId"));
    const std::string markId(stringField(*mark, "markId"));
    // Touching ranges join only when both ids agree. A mention or line break between them adds
    // text and so separates them; a node that adds no text does not.
    if (!result.ranges.empty() && result.ranges.back().to == from && result.ranges.back().taskId == taskId &&
        result.ranges.back().markId == markId) {
      result.ranges.back().to = result.text.size();
    } else {
      result.ranges.push_back({taskId, markId, from, result.text.size()});
    }
  }
  return result;
}

// Calls `visit` on every text block below `node` (json or const json).
template <typename Json, typename Visit>
void forEachTextblock(Json& node, const Visit& visit) {
  // Works from the top down and does not enter a text block once it is visited, so `visit` may
  // replace that block's content without upsetting the walk.
  if (!node.is_object()) return;
  if (isTextblock(node)) {
    visit(node);
    return;
  }
  const auto content = node.find("content");
  if (content == node.end() || !content->is_array()) return;
  for (auto& child : *content) forEachTextblock(child, visit);
}

// The block with `ranges` (offsets in its text) marked as their tasks; text
// nodes are split where a range begins or ends inside them.
void markBlock(json& block, const std::vector<MarkedRange>& ranges) {
  const DocumentSchema& schema = documentSchema();
  json rebuilt = json::array();
  std::size_t offset = 0;
  for (const json& node : block["content"]) {
    const std::size_t length = inlineText(node).size();
    // Mentions, line breaks and other inline nodes are copied unmarked, but their length still
    // moves the offset so that later ranges stay aligned.
    if (stringField(node, "type") != "text") {
      rebuilt.push_back(node);
      offset += length;
      continue;
    }
    const std::string text(stringField(node, "text"));
    // Cut points are relative to this node and include its two ends. For "Buy milk now" at offset
    // 0 and a range from 4 to 8 they are 0, 4, 8 and 12, giving "Buy ", "milk" and " now". An
    // empty text node has the single cut 0 and yields no piece.
    std::set<std::size_t> cuts{0, length};
    for (const MarkedRange& range : ranges) {
      for (const std::size_t edge : {range.from, range.to}) {
        if (edge > offset && edge < offset + length) cuts.insert(edge - offset);
      }
    }
    for (auto cut = cuts.begin(); std::next(cut) != cuts.end(); ++cut) {
      json piece = node;
      piece["text"] = text.substr(*cut, *std::next(cut) - *cut);
      const std::size_t at = offset + *cut;
      // Testing the start of a piece is enough, since no piece crosses the edge of a range. If
      // ranges overlap, the first one listed wins.
      const auto covering = std::find_if(ranges.begin(), ranges.end(),
                                         [&](const MarkedRange& range) { return range.from <= at && at < range.to; });
      if (covering != ranges.end()) {
        // The mark is added to those the node already has, so bold or link formatting survives.
        json marks = piece.value("marks", json::array());
        marks.push_back(taskHighlightMark(covering->taskId, covering->markId));
        piece["marks"] = schema.sortedMarks(std::move(marks));
      }
      rebuilt.push_back(std::move(piece));
    }
    offset += length;
  }
  block["content"] = mergeAdjacentTextNodes(rebuilt);
}

// Both passes skip a block that already has a task mark, so no text is marked for two tasks.
bool holdsTaskMark(const json& block) {
  const auto content = block.find("content");
  if (content == block.end() || !content->is_array()) return false;
  return std::any_of(content->begin(), content->end(), [](const json& node) {
    return stringField(node, "type") == "text" && taskMarkOf(node) != nullptr;
  });
}

// Without the spaces at both ends (the ones Markdown and the editor trim).
std::string_view withoutEdgeSpaces(std::string_view text) {
  // The result is a view into `text`, which lets the caller work out how many bytes were cut from
  // the front.
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

std::vector<TaskSpan> documentTaskSpans(const json& doc) {
  std::vector<TaskSpan> spans;
  // A lambda cannot name itself, so it is passed to itself as `self` to recurse. Unlike
  // `readBlock`, it does not join neighbouring spans.
  const auto walk = [&](const auto& self, const json& node) -> void {
    if (!node.is_object()) return;
    if (stringField(node, "type") == "text") {
      if (const json* mark = taskMarkOf(node)) {
        spans.push_back({std::string(stringField(*mark, "taskId")), std::string(stringField(*mark, "markId")),
                         std::string(stringField(node, "text")), {}});
      }
      return;
    }
    const auto content = node.find("content");
    if (content == node.end() || !content->is_array()) return;
    for (const json& child : *content) self(self, child);
  };
  walk(walk, doc);
  return spans;
}

json restoreTaskMarks(const json& previous, json next, const std::vector<LiveTaskText>& tasks) {
  if (!next.is_object() || tasks.empty()) return next;
  std::unordered_map<std::string, const LiveTaskText*> live;
  // If two records share a task id, `emplace` keeps the first.
  for (const LiveTaskText& task : tasks) live.emplace(task.taskId, &task);
  // The record's mark id; a record without one keeps the id its old span had.
  const auto markIdOf = [&](const LiveTaskText& task, const std::string& fallback) {
    if (!task.markId.empty()) return task.markId;
    return fallback.empty() ? task.taskId : fallback;
  };

  // Starts with the tasks `next` already marks and grows as spans are put back; a task listed here
  // is not placed again.
  std::set<std::string> placed;
  for (const TaskSpan& span : documentTaskSpans(next)) placed.insert(span.taskId);

  std::vector<BlockText> oldBlocks;
  forEachTextblock(previous, [&](const json& block) {
    BlockText read = readBlock(block);
    if (!read.ranges.empty()) oldBlocks.push_back(std::move(read));
  });
  std::vector<bool> used(oldBlocks.size(), false);

  // 1. Unchanged blocks get their spans back where they were.
  forEachTextblock(next, [&](json& block) {
    if (holdsTaskMark(block)) return;
    // Only the text is compared, not the block type or formatting, so a paragraph that became a
    // heading still matches.
    const std::string text = readBlock(block).text;
    for (std::size_t i = 0; i < oldBlocks.size(); ++i) {
      if (used[i] || oldBlocks[i].text != text) continue;
      std::vector<MarkedRange> ranges;
      std::set<std::string> taken;
      for (const MarkedRange& range : oldBlocks[i].ranges) {
        const auto task = live.find(range.taskId);
        if (task == live.end() || placed.contains(range.taskId)) continue;
        ranges.push_back({range.taskId, markIdOf(*task->second, range.markId), range.from, range.to});
        // Ids are gathered in `taken` and join `placed` after the loop. Adding them at once would
        // make a task with two ranges in this block lose the second.
        taken.insert(range.taskId);
      }
      // An old block with nothing left to place is not used up, and the search goes on to the next
      // one with the same text.
      if (ranges.empty()) continue;
      used[i] = true;
      placed.insert(taken.begin(), taken.end());
      markBlock(block, ranges);
      return;
    }
  });

  // 2. A paragraph that is exactly a task's text becomes that task again.
  for (const LiveTaskText& task : tasks) {
    if (placed.contains(task.taskId)) continue;
    const std::string_view wanted = withoutEdgeSpaces(task.text);
    if (wanted.empty()) continue;
    bool done = false;
    forEachTextblock(next, [&](json& block) {
      // The walk cannot be stopped early, so `done` turns the remaining visits into no-ops after
      // the first match.
      if (done || stringField(block, "type") != "paragraph" || holdsTaskMark(block)) return;
      const std::string text = readBlock(block).text;
      const std::string_view trimmed = withoutEdgeSpaces(text);
      if (trimmed != wanted) return;
      // `trimmed` points into `text`, so the difference is the number of leading bytes trimmed:
      // for "  Call Ann" the range runs from 2 to 10 and leaves the spaces unmarked.
      const auto from = static_cast<std::size_t>(trimmed.data() - text.data());
      markBlock(block, {{task.taskId, markIdOf(task, {}), from, from + wanted.size()}});
      placed.insert(task.taskId);
      done = true;
    });
  }
  return next;
}

}  // namespace veltra
