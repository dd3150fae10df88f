/*
 * Edits stored document trees without touching the caller's copy: an operation takes a normalized
 * copy of the root, changes it and finishes by making sure a paragraph comes last. Operations on a
 * task's span go through rewriteText, which walks the tree depth first and lets a small callback
 * keep, drop or alter each text node. Appending and inserting work on the root's `content` array
 * alone. Text runs are merged after a change, so the result has no neighbouring text nodes split
 * for no reason.
 */
#include "core/document_ops.h"

#include <utility>

namespace veltra {

using nlohmann::json;

namespace {

// Counted in code points, not bytes: 200 four-byte characters take 800 bytes and still fit.
constexpr std::size_t kDecompositionHeadingLimit = 200;

json emptyParagraph() { return json{{"type", "paragraph"}}; }

// A non-object, or a `type` that is missing or not a string, gives false, so callers can pass an
// unchecked value.
bool hasType(const json& node, std::string_view type) {
  if (!node.is_object()) return false;
  const auto it = node.find("type");
  return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

bool isTextNode(const json& node) { return hasType(node, "text"); }

// A document root whose `content` is an array; anything else becomes an empty
// document so the transformations never see a malformed root.
json normalizedRoot(const json& doc) {
  if (!hasType(doc, "doc")) return emptyDocument();
  const auto it = doc.find("content");
  if (it == doc.end() || !it->is_array()) {
    // Only `content` is replaced here; the root's other fields survive.
    json copy = doc;
    copy["content"] = json::array();
    return copy;
  }
  return doc;
}

// The view points into `attrs` and lasts only as long as that value is unchanged. A missing or
// non-string attribute reads as empty, which is what lets a null markId match the empty one.
std::string_view stringAttr(const json& attrs, const char* key) {
  const auto it = attrs.find(key);
  if (it == attrs.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

// Refers into the node or to one shared empty array, so a node without `marks` and one with an
// empty array compare as equal when runs are merged.
const json& marksOf(const json& textNode) {
  static const json kNoMarks = json::array();
  const auto it = textNode.find("marks");
  return it != textNode.end() && it->is_array() ? *it : kNoMarks;
}

bool carriesTaskMark(const json& node, std::string_view taskId, std::string_view markId) {
  if (!isTextNode(node)) return false;
  for (const json& mark : marksOf(node)) {
    if (isTaskMarkOf(mark, taskId, markId)) return true;
  }
  return false;
}

// Looks at the task id only, whatever the markId, because a parent task may be found through any
// of its spans.
bool carriesAnyMarkOfTask(const json& node, std::string_view taskId) {
  if (!isTextNode(node)) return false;
  for (const json& mark : marksOf(node)) {
    if (!hasType(mark, "taskHighlight")) continue;
    const auto attrs = mark.find("attrs");
    if (attrs != mark.end() && attrs->is_object() && stringAttr(*attrs, "taskId") == taskId) {
      return true;
    }
  }
  return false;
}

// The `text` field must be a string too, since the merge takes it by string reference and nlohmann
// throws on another type.
bool mergeableText(const json& node) {
  if (!isTextNode(node)) return false;
  const auto it = node.find("text");
  return it != node.end() && it->is_string();
}

}  // namespace

// Marks are compared as JSON arrays, so their order counts. Plain "ab", plain "cd" and bold "e"
// become plain "abcd" and bold "e"; a node that is not text ends the run.
json mergeAdjacentTextNodes(const json& nodes) {
  json merged = json::array();
  for (const json& node : nodes) {
    if (!merged.empty() && mergeableText(node) && mergeableText(merged.back()) &&
        marksOf(node) == marksOf(merged.back())) {
      merged.back()["text"].get_ref<std::string&>() += node["text"].get_ref<const std::string&>();
      continue;
    }
    merged.push_back(node);
  }
  return merged;
}

namespace {

// An empty list removes the field instead of leaving an empty array, the same shape
// emptyParagraph() has.
void setContent(json& node, json content) {
  if (content.empty()) {
    node.erase("content");
  } else {
    node["content"] = std::move(content);
  }
}

// Rebuilds `node` bottom-up: `visitText` may keep (true) or drop (false) each
// text node and may change it in place. Containers whose children changed get
// their text runs merged. Returns whether anything below `node` changed.
template <typename VisitText>
bool rewriteText(json& node, const VisitText& visitText) {
  const auto it = node.find("content");
  if (it == node.end() || !it->is_array()) return false;
  bool changed = false;
  json kept = json::array();
  for (json& child : *it) {
    if (isTextNode(child)) {
      // The copy shows whether the callback edited the node in place, so callbacks only report
      // keep or drop.
      const json before = child;
      if (!visitText(child)) {
        changed = true;
        continue;
      }
      changed = changed || child != before;
    } else if (child.is_object()) {
      // The recursive call stands first on purpose: after `changed ||` it would be skipped once an
      // earlier sibling had changed, and later subtrees would stay unedited.
      changed = rewriteText(child, visitText) || changed;
    }
    kept.push_back(std::move(child));
  }
  if (changed) {
    setContent(node, mergeAdjacentTextNodes(kept));
  } else {
    *it = std::move(kept);  // the children were moved out above
  }
  return changed;
}

// Byte offsets at which characters begin; UTF-8 continuation bytes (10xxxxxx) are passed over. For
// "aéb", whose é takes two bytes, the result is 0, 1, 3.
std::vector<std::size_t> codePointStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

json textNode(const std::string& text) { return json{{"type", "text"}, {"text", text}}; }

// Searches to any depth, so a span in a list item's paragraph makes the whole top-level list count
// as the holder.
bool blockHoldsTaskSpan(const json& block, std::string_view taskId) {
  if (carriesAnyMarkOfTask(block, taskId)) return true;
  if (!block.is_object()) return false;
  const auto it = block.find("content");
  if (it == block.end() || !it->is_array()) return false;
  for (const json& child : *it) {
    if (blockHoldsTaskSpan(child, taskId)) return true;
  }
  return false;
}

}  // namespace

json emptyDocument() { return json{{"type", "doc"}, {"content", json::array({emptyParagraph()})}}; }

json titledDocument(const std::string& title) {
  // The doubled braces make `attrs` an object; with single ones nlohmann would build the array
  // ["level", 1].
  json heading{{"type", "heading"}, {"attrs", {{"level", 1}}}};
  if (!title.empty()) heading["content"] = json::array({textNode(title)});
  return json{{"type", "doc"}, {"content", json::array({std::move(heading), emptyParagraph()})}};
}

json taskHighlightMark(const std::string& taskId, const std::string& markId) {
  return json{{"type", "taskHighlight"}, {"attrs", {{"taskId", taskId}, {"markId", markId}}}};
}

json markedTextNode(const std::string& text, const std::string& taskId,
                    const std::string& markId) {
  json node = textNode(text);
  node["marks"] = json::array({taskHighlightMark(taskId, markId)});
  return node;
}

bool isTaskMarkOf(const json& mark, std::string_view taskId, std::string_view markId) {
  // The empty id is refused first, because a mark without a taskId also reads as empty and would
  // otherwise match.
  if (taskId.empty() || !hasType(mark, "taskHighlight")) return false;
  const auto attrs = mark.find("attrs");
  if (attrs == mark.end() || !attrs->is_object()) return false;
  return stringAttr(*attrs, "taskId") == taskId && stringAttr(*attrs, "markId") == markId;
}

TaskFragmentExtraction takeTaskFragment(const json& doc, const std::string& taskId,
                                        const std::string& markId) {
  TaskFragmentExtraction result{normalizedRoot(doc), json::array()};
  rewriteText(result.document, [&](json& text) {
    if (!carriesTaskMark(text, taskId, markId)) return true;
    // The node is copied with all its marks before it is dropped, and the depth-first walk gives
    // document order.
    result.fragment.push_back(text);
    return false;
  });
  result.document = ensureTrailingParagraph(std::move(result.document));
  return result;
}

json removeTaskMarks(const json& doc, const std::string& taskId, const std::string& markId) {
  json result = normalizedRoot(doc);
  rewriteText(result, [&](json& text) {
    if (!carriesTaskMark(text, taskId, markId)) return true;
    // Collected in a separate array because marksOf refers into `text`, which must not change
    // during the loop. Other marks, and those of other tasks, keep their order.
    json marks = json::array();
    for (const json& mark : marksOf(text)) {
      if (!isTaskMarkOf(mark, taskId, markId)) marks.push_back(mark);
    }
    if (marks.empty()) {
      text.erase("marks");
    } else {
      text["marks"] = std::move(marks);
    }
    return true;
  });
  return ensureTrailingParagraph(std::move(result));
}

json replaceTaskText(const json& doc, const std::string& taskId, const std::string& markId,
                     const std::string& text) {
  if (text.empty()) return doc;
  json result = normalizedRoot(doc);
  bool replaced = false;
  rewriteText(result, [&](json& node) {
    if (!carriesTaskMark(node, taskId, markId)) return true;
    // Further pieces of the span go once the first holds the whole text: with "Buy " and bold
    // "milk" both marked, the new text "Buy tea" replaces the first and the second is dropped.
    if (replaced) return false;
    replaced = true;
    node = markedTextNode(text, taskId, markId);
    return true;
  });
  // Without a match the original is returned, not the normalized copy.
  return replaced ? ensureTrailingParagraph(std::move(result)) : doc;
}

json appendParagraph(const json& doc, const json& inlineNodes) {
  json nodes = json::array();
  // A single node is accepted as a list of one. When nothing usable remains after the loop, an
  // empty paragraph is still appended.
  const json list = inlineNodes.is_array() ? inlineNodes : json::array({inlineNodes});
  for (const json& node : list) {
    if (!node.is_object() || !node.contains("type")) continue;
    if (isTextNode(node)) {
      const auto text = node.find("text");
      if (text == node.end() || !text->is_string() || text->get_ref<const std::string&>().empty()) {
        continue;
      }
    }
    nodes.push_back(node);
  }
  json paragraph = emptyParagraph();
  setContent(paragraph, mergeAdjacentTextNodes(nodes));
  json result = normalizedRoot(doc);
  result["content"].push_back(std::move(paragraph));
  return ensureTrailingParagraph(std::move(result));
}

json insertDecomposition(const json& doc, const std::string& parentTaskId,
                         const std::string& /*parentMarkId*/, const std::string& headingText,
                         const std::vector<SubtaskSpan>& items) {
  json list{{"type", "bulletList"}, {"content", json::array()}};
  for (const SubtaskSpan& item : items) {
    if (item.text.empty()) continue;
    json paragraph{{"type", "paragraph"},
                   {"content", json::array({markedTextNode(item.text, item.taskId, item.markId)})}};
    list["content"].push_back(
        json{{"type", "listItem"}, {"content", json::array({std::move(paragraph)})}});
  }
  json result = normalizedRoot(doc);
  if (list["content"].empty()) return ensureTrailingParagraph(std::move(result));

  json heading{{"type", "heading"}, {"attrs", {{"level", 3}}}};
  if (!headingText.empty()) heading["content"] = json::array({textNode(headingText)});

  json& blocks = result["content"];
  // Starts as the position past the last block, the fallback when no block holds a span of the
  // parent.
  std::size_t insertAt = blocks.size();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blockHoldsTaskSpan(blocks[i], parentTaskId)) {
      insertAt = i + 1;
      break;
    }
  }
  json rebuilt = json::array();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i == insertAt) {
      rebuilt.push_back(heading);
      rebuilt.push_back(list);
    }
    rebuilt.push_back(std::move(blocks[i]));
  }
  // The loop never reaches an index equal to the size, so insertion at the end is done here. With
  // three blocks, a span in the second gives 2 and is handled in the loop; one in the third gives
  // 3 and lands here. Moving the elements out did not change the size of `blocks`.
  if (insertAt == blocks.size()) {
    rebuilt.push_back(std::move(heading));
    rebuilt.push_back(std::move(list));
  }
  blocks = std::move(rebuilt);
  return ensureTrailingParagraph(std::move(result));
}

std::string decompositionHeadingText(std::string_view taskText) {
  const std::string_view text = trimmed(taskText);
  const std::vector<std::size_t> starts = codePointStarts(text);
  if (starts.size() <= kDecompositionHeadingLimit) return std::string(text);
  // Entry 200 is the offset where the 201st character starts, so the cut keeps exactly 200 whole
  // ones; the check above guarantees the entry exists.
  return std::string(text.substr(0, starts[kDecompositionHeadingLimit]));
}

json ensureTrailingParagraph(json doc) {
  // Imports hand whole documents over: a well-formed one is moved, not copied.
  const auto content = doc.find("content");
  // Must be worked out before the move below, which empties `doc`.
  const bool wellFormed = hasType(doc, "doc") && content != doc.end() && content->is_array();
  json result = wellFormed ? std::move(doc) : normalizedRoot(doc);
  json& blocks = result["content"];
  if (blocks.empty() || !hasType(blocks.back(), "paragraph")) blocks.push_back(emptyParagraph());
  return result;
}

}  // namespace veltra
