#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/calendar.h"
#include "core/entities.h"
#include "core/task_rules.h"

namespace veltra {

// The due-date changes the task popovers offer. Days and clock times are
// those of the workspace's zone.
struct PickDueDay {
  IsoDate date;
};
struct ClearDueDate {};
struct PickDueTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};
struct SwitchExactTime {
  bool on = false;
};
using DueDateEdit = std::variant<PickDueDay, ClearDueDate, PickDueTime, SwitchExactTime>;

// The clock time a timed due date takes when it has none to keep.
inline constexpr int kDefaultDueHour = 9;
inline constexpr int kDefaultDueMinute = 0;

// The `updateTaskDetails` patch that applies `edit` to a task's due date
// (`dueDate`, `dueHasTime`) in `zone`, or nullopt when it changes nothing:
// - a day: the end of that day for a date-only due date; for a timed one that
//   day at the due date's clock time (09:00 without a due date);
// - clearing: no due date (the exact-time switch stays);
// - a time: the due date's own day at that time (timed due dates only);
// - the exact-time switch: on moves the due date to 09:00 of its day, off to
//   the end of its day.
std::optional<TaskPatch> dueDateEditPatch(std::optional<Millis> dueDate, bool dueHasTime,
                                          const DueDateEdit& edit, const std::string& zone);

}  // namespace veltra
