#pragma once

#include <optional>
#include <string>

#include "core/entities.h"

// The values the editor's task keys step through. Days are calendar days of
// the workspace time zone `zone`.

namespace veltra {

// not_started → in_progress → done → not_started.
TaskStatus nextStatus(TaskStatus status);

// The due date after one press of the due-date key: today → tomorrow → today
// + 7 days → none; a task without a due date, or due on any other day, goes to
// today. A date is the end of that day (23:59:59.999 wall-clock) in `zone`.
std::optional<Millis> nextKeyboardDueDate(std::optional<Millis> due, const std::string& zone, Millis now);

// "dd.mm.yyyy" of the instant's calendar day in `zone`.
std::string dottedDate(Millis instant, const std::string& zone);

}  // namespace veltra
