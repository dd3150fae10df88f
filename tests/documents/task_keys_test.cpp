/*
 * Checks the values behind the task shortcuts: the next status, the next due date and the printed
 * date. Due dates are instants at the end of a calendar day, so each test fixes "now" and the zone
 * and compares with endOf, which builds the same instant from an ISO date.
 */
#include "documents/task_keys.h"

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace veltra {
namespace {

const std::string kZone = "America/New_York";

// The parsed date is used unchecked, so only valid ISO dates may be passed. Months are zero-based
// here and in wallClockToInstant.
Millis endOf(const std::string& isoDate) {
  const auto date = parseIsoDate(isoDate);
  return endOfDayInstant(date->year, date->month0, date->day, kZone);
}

TEST(TaskKeys, StatusCyclesThroughAllThree) {
  EXPECT_EQ(nextStatus(TaskStatus::NotStarted), TaskStatus::InProgress);
  EXPECT_EQ(nextStatus(TaskStatus::InProgress), TaskStatus::Done);
  EXPECT_EQ(nextStatus(TaskStatus::Done), TaskStatus::NotStarted);
}

// 2026-03-07 23:30 in New York is already 8 March in UTC: "today" must be the
// zone's day, and the week step crosses the DST change of 8 March.
TEST(TaskKeys, DueDateStepsTodayTomorrowWeekNoneInTheWorkspaceZone) {
  const Millis now = wallClockToInstant(2026, 2, 7, 23, 30, 0, 0, kZone);
  const std::optional<Millis> inThreeDays = endOf("2026-03-10");
  std::optional<Millis> due = nextKeyboardDueDate(inThreeDays, kZone, now);
  EXPECT_EQ(due, endOf("2026-03-07"));
  due = nextKeyboardDueDate(due, kZone, now);
  EXPECT_EQ(due, endOf("2026-03-08"));
  due = nextKeyboardDueDate(due, kZone, now);
  EXPECT_EQ(due, endOf("2026-03-14"));
  EXPECT_EQ(isoDateInZone(*due, kZone), "2026-03-14");
  // Adding 168 hours to the end of 7 March would land at 00:59 on 15 March, because the clocks go
  // forward in between.
  EXPECT_EQ(wallClockParts(*due, kZone).hour, 23);
  due = nextKeyboardDueDate(due, kZone, now);
  EXPECT_EQ(due, std::nullopt);
  EXPECT_EQ(nextKeyboardDueDate(std::nullopt, kZone, now), endOf("2026-03-07"));
}

TEST(TaskKeys, TimedDueTodayCountsAsTodayAndPastDatesGoToToday) {
  const Millis now = wallClockToInstant(2026, 5, 1, 9, 0, 0, 0, kZone);
  const Millis todayMorning = wallClockToInstant(2026, 5, 1, 7, 15, 0, 0, kZone);
  // 07:15 is already past at 09:00 but still lies on today's date, so the next step is tomorrow.
  EXPECT_EQ(nextKeyboardDueDate(todayMorning, kZone, now), endOf("2026-06-02"));
  EXPECT_EQ(nextKeyboardDueDate(endOf("2026-05-31"), kZone, now), endOf("2026-06-01"));
}

TEST(TaskKeys, DottedDateIsTheZonesDay) {
  const Millis instant = wallClockToInstant(2026, 0, 5, 23, 59, 59, 999, kZone);
  EXPECT_EQ(dottedDate(instant, kZone), "05.01.2026");
  EXPECT_EQ(dottedDate(instant, "Asia/Tokyo"), "06.01.2026");
}

}  // namespace
}  // namespace veltra
