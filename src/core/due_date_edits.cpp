/*
 * Turns one due-date edit into a task patch by visiting the edit variant with an object that
 * carries the task's current due date and has one overload for each kind of edit.
 */
#include "core/due_date_edits.h"

namespace veltra {
namespace {

// `zone` is a reference, so the object must not outlive the call that builds it.
struct EditPatch {
  std::optional<Millis> dueDate;
  bool dueHasTime;
  const std::string& zone;

  std::optional<TaskPatch> operator()(const PickDueDay& pick) const {
    const Millis endOfDay = endOfDayInstant(pick.date.year, pick.date.month0, pick.date.day, zone);
    TaskPatch patch;
    if (!dueHasTime) {
      patch.dueDate = endOfDay;
      return patch;
    }
    WallClockParts clock{.hour = kDefaultDueHour, .minute = kDefaultDueMinute};
    if (dueDate) clock = wallClockParts(*dueDate, zone);
    patch.dueDate = setTimeOfDay(endOfDay, clock.hour, clock.minute, zone);
    return patch;
  }

  std::optional<TaskPatch> operator()(const ClearDueDate&) const {
    TaskPatch patch;
    // Engages the outer optional with an empty inner one, which tells "clear the date" from a
    // field the patch leaves alone.
    patch.dueDate.emplace(std::nullopt);
    return patch;
  }

  std::optional<TaskPatch> operator()(const PickDueTime& pick) const {
    if (!dueHasTime || !dueDate) return std::nullopt;
    TaskPatch patch;
    patch.dueDate = setTimeOfDay(*dueDate, pick.hour, pick.minute, zone);
    return patch;
  }

  std::optional<TaskPatch> operator()(const SwitchExactTime& exact) const {
    TaskPatch patch;
    // Set even without a due date; the date itself is adjusted only when there is one.
    patch.dueHasTime = exact.on;
    if (dueDate) {
      patch.dueDate = exact.on ? setTimeOfDay(*dueDate, kDefaultDueHour, kDefaultDueMinute, zone)
                               : normalizeDateOnlyDue(*dueDate, zone);
    }
    return patch;
  }
};

}  // namespace

std::optional<TaskPatch> dueDateEditPatch(std::optional<Millis> dueDate, bool dueHasTime,
                                          const DueDateEdit& edit, const std::string& zone) {
  return std::visit(EditPatch{dueDate, dueHasTime, zone}, edit);
}

}  // namespace veltra
