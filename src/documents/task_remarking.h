#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "documents/task_reconcile.h"

// Putting task marks back on a body that was written again without them (an
// assistant reads a project as Markdown, which carries no marks, and writes
// it back). Without this the next reconciliation would delete every task.

namespace veltra {

// A live task of the project whose body is being replaced.
struct LiveTaskText {
  std::string taskId;
  std::string markId;  // may be empty for records synced without one
  std::string text;
};

// The task spans of a stored document as the editor reports them: one per
// text node carrying a `taskHighlight` mark with a non-empty task id and mark
// id, in document order, with the node's text.
std::vector<TaskSpan> documentTaskSpans(const nlohmann::json& doc);

// `next` with the marks of `tasks` put back where its text is still there:
// 1. a text block of `next` whose text equals a text block of `previous` that
//    held spans of live tasks gets those spans again at the same places (each
//    old block and each task is used once, first match in document order);
// 2. then, for a task still without a span, the first paragraph (list items
//    included) whose trimmed text equals the task's trimmed text and holds no
//    task mark is marked over that text.
// Tasks already marked in `next` are left alone; tasks whose text is gone stay
// unmarked. Malformed input is returned unchanged.
nlohmann::json restoreTaskMarks(const nlohmann::json& previous, nlohmann::json next,
                                const std::vector<LiveTaskText>& tasks);

}  // namespace veltra
