/*
 * Moves a task's status and due date one step along fixed cycles and prints a date for display.
 * Due dates are compared as ISO day strings in the given zone, then turned back into the instant
 * that ends the chosen day.
 */
#include "documents/task_keys.h"

#include <fmt/format.h>

#include "core/calendar.h"

namespace veltra {
namespace {

Millis endOfIsoDay(const std::string& isoDate, const std::string& zone) {
  const auto date = parseIsoDate(isoDate);
  return date ? endOfDayInstant(date->year, date->month0, date->day, zone) : 0;
}

}  // namespace

TaskStatus nextStatus(TaskStatus status) {
  switch (status) {
    case TaskStatus::NotStarted:
      return TaskStatus::InProgress;
    case TaskStatus::InProgress:
      return TaskStatus::Done;
    case TaskStatus::Done:
      return TaskStatus::NotStarted;
  }
  return TaskStatus::NotStarted;
}

std::optional<Millis> nextKeyboardDueDate(std::optional<Millis> due, const std::string& zone, Millis now) {
  const std::string today = todayIsoDate(zone, now);
  const std::string tomorrow = addDaysToIsoDate(today, 1);
  const std::string nextWeek = addDaysToIsoDate(today, 7);
  if (!due) return endOfIsoDay(today, zone);
  // Comparing days, not instants, lets any time on a day match it: if today is 2024-03-30, a task
  // due at noon on 2024-03-31 moves to the end of 2024-04-06.
  const std::string day = isoDateInZone(*due, zone);
  if (day == today) return endOfIsoDay(tomorrow, zone);
  if (day == tomorrow) return endOfIsoDay(nextWeek, zone);
  if (day == nextWeek) return std::nullopt;
  return endOfIsoDay(today, zone);
}

std::string dottedDate(Millis instant, const std::string& zone) {
  const WallClockParts parts = wallClockParts(instant, zone);
  // `month0` counts from zero, so January prints as 01.
  return fmt::format("{:02}.{:02}.{:04}", parts.day, parts.month0 + 1, parts.year);
}

}  // namespace veltra
