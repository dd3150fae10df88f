#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Transformations of stored document JSON (a `doc` node tree) used by store
// operations on projects that are not open in the editor. Every function takes
// its input by value or const reference and returns a new document; inputs
// that are not documents are treated as an empty document, so no stored value
// can make them throw. Results always hold at least one block and end with a
// paragraph.

namespace veltra {

// A `doc` holding one empty paragraph.
nlohmann::json emptyDocument();

// A level-1 heading with `title` followed by an empty paragraph; an empty title
// gives a heading without content.
nlohmann::json titledDocument(const std::string& title);

// The `taskHighlight` mark binding a span to task `taskId` through `markId`.
nlohmann::json taskHighlightMark(const std::string& taskId, const std::string& markId);

// A text node of `text` carrying only the task's `taskHighlight` mark. The
// caller passes non-empty text (text nodes are never empty).
nlohmann::json markedTextNode(const std::string& text, const std::string& taskId,
                              const std::string& markId);

// True when `mark` is a `taskHighlight` mark with exactly these ids (a missing
// or null markId counts as the empty one; an empty taskId never matches).
bool isTaskMarkOf(const nlohmann::json& mark, std::string_view taskId, std::string_view markId);

struct TaskFragmentExtraction {
  nlohmann::json document;  // the document without the task's text nodes
  nlohmann::json fragment;  // array of the taken text nodes, in document order
};

// Takes out every text node whose `taskHighlight` mark has both ids. The blocks
// that held them stay (possibly empty); neighbours left adjacent with equal
// marks are merged.
TaskFragmentExtraction takeTaskFragment(const nlohmann::json& doc, const std::string& taskId,
                                        const std::string& markId);

// Removes the `taskHighlight` marks with both ids; the text stays. A text node
// left without marks loses its `marks` field; adjacent text nodes with equal
// marks are merged.
nlohmann::json removeTaskMarks(const nlohmann::json& doc, const std::string& taskId,
                               const std::string& markId);

// `nodes` (an array of inline nodes) with neighbouring text nodes that carry
// equal marks merged into one, the way the editor keeps its documents.
nlohmann::json mergeAdjacentTextNodes(const nlohmann::json& nodes);

// Gives the task's span the text `text`: the first text node whose
// `taskHighlight` mark has both ids becomes `text` carrying only that mark (as
// the task panel's own edit does), the task's other text nodes are removed.
// Without such a node, or with empty `text`, the document is returned as is.
nlohmann::json replaceTaskText(const nlohmann::json& doc, const std::string& taskId,
                               const std::string& markId, const std::string& text);

// Appends one paragraph holding `inlineNodes` (an array of inline nodes; empty
// text nodes and non-objects are dropped, equal-marked neighbours merged).
nlohmann::json appendParagraph(const nlohmann::json& doc, const nlohmann::json& inlineNodes);

struct SubtaskSpan {
  std::string text;
  std::string taskId;
  std::string markId;
};

// Inserts a level-3 heading of `headingText` followed by a bullet list with one
// item per subtask (a paragraph holding the subtask's marked text) right after
// the first top-level block holding a span of the parent task (any text marked
// with `parentTaskId`), or after the last block when no block does. Items with
// empty text are skipped; with no item left the document is returned as is.
// `parentMarkId` is accepted for symmetry with the other operations: a task's
// spans are identified by its task id alone.
nlohmann::json insertDecomposition(const nlohmann::json& doc, const std::string& parentTaskId,
                                   const std::string& parentMarkId, const std::string& headingText,
                                   const std::vector<SubtaskSpan>& items);

// The heading text of a decomposition: `taskText` trimmed and cut to its first
// 200 characters (never inside a UTF-8 sequence).
std::string decompositionHeadingText(std::string_view taskText);

// Appends an empty paragraph when the last top-level block is not a paragraph
// (or the document has no block).
nlohmann::json ensureTrailingParagraph(nlohmann::json doc);

}  // namespace veltra
