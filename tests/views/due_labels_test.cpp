// Due buckets by calendar day in the workspace's zone, and the relative due label.
#include <gtest/gtest.h>

#include "view_fixtures.h"
#include "views/due_labels.h"

namespace veltra::test {
namespace {

TEST(DueBuckets, EveryBoundaryCountsCalendarDaysFromToday) {
  const std::string zone = "Europe/Berlin";
  const std::string today = "2025-03-05";
  // Months count from zero here, so 2 is March. A date without a time is stored as the last moment
  // of its day in the zone.
  const auto endOf = [&](int day) { return endOfDayInstant(2025, 2, day, zone); };
  struct Case {
    const char* what;
    std::optional<Millis> due;
    DueBucket expected;
  };
  // With today at 5 March, 7 to 11 March are 2 to 6 days ahead and fall in ThisWeek, 12 to 18
  // March are 7 to 13 ahead and fall in NextWeek, and 19 March is Later. The weeks roll from
  // today: Tuesday 11 March is ThisWeek although today is a Wednesday.
  const Case cases[] = {
      {"no due date", std::nullopt, DueBucket::NoDueDate},
      {"yesterday's last millisecond", endOf(4), DueBucket::Overdue},
      {"a month ago", endOf(4) - 30 * kDayMs, DueBucket::Overdue},
      {"today's first moment", wallClockToInstant(2025, 2, 5, 0, 0, 0, 0, zone), DueBucket::Today},
      {"today, date only", endOf(5), DueBucket::Today},
      {"tomorrow, date only", endOf(6), DueBucket::Tomorrow},
      {"two days ahead", endOf(7), DueBucket::ThisWeek},
      {"six days ahead", endOf(11), DueBucket::ThisWeek},
      {"seven days ahead", endOf(12), DueBucket::NextWeek},
      {"thirteen days ahead", endOf(18), DueBucket::NextWeek},
      {"fourteen days ahead", endOf(19), DueBucket::Later},
  };
  for (const Case& c : cases) {
    Task task;
    task.dueDate = c.due;
    EXPECT_EQ(dueBucketOf(task, today, zone), c.expected) << c.what;
  }
}

// dueBucketOf is given today's date but no current time, so a task cannot turn Overdue before its
// day has ended. Being done does not change the bucket either.
TEST(DueBuckets, ADoneTaskLandsInItsDaysBucketAndTimeOfDayNeverCounts) {
  Task task;
  task.status = TaskStatus::Done;
  task.dueDate = at("2025-03-05T08:00:00Z");  // long past by the evening, still today
  EXPECT_EQ(dueBucketOf(task, "2025-03-05", "UTC"), DueBucket::Today);
}

TEST(DueBuckets, AnotherZoneMovesATaskToTheDayItFallsOnThere) {
  Task task;
  task.dueDate = at("2025-03-05T23:30:00Z");  // 5 March in London, 6 March in Tokyo
  EXPECT_EQ(dueBucketOf(task, "2025-03-05", "Europe/London"), DueBucket::Today);
  EXPECT_EQ(dueBucketOf(task, "2025-03-05", "Asia/Tokyo"), DueBucket::Tomorrow);
  // In New York the instant is 18:30 on 5 March, the day before the given today.
  EXPECT_EQ(dueBucketOf(task, "2025-03-06", "America/New_York"), DueBucket::Overdue);
}

TEST(RelativeDueLabel, EveryRowOfTheTable) {
  const Millis now = at("2025-03-05T12:00:00Z");
  struct Case {
    Millis offset;  // due - now
    std::string key;
    // Compared as a whole map, so a missing number fails the case and so does an extra one.
    std::map<std::string, std::int64_t> numbers;
    bool urgent;
  };
  // Overdue labels show hours and minutes below 12 hours, whole hours below 48, then days, and no
  // number from 365 days. Upcoming ones show hours and minutes below 24 hours, days and hours
  // below 7 days, then days. Parts are cut, not rounded: 364 days and 23 hours gives 364. Offset 0
  // is still upcoming, while -1 is already overdue by 0 hours and 0 minutes.
  const Case cases[] = {
      {-(11 * kHourMs + 59 * kMinuteMs), "due.overdueHoursMins", {{"h", 11}, {"m", 59}}, true},
      {-1, "due.overdueHoursMins", {{"h", 0}, {"m", 0}}, true},
      {-12 * kHourMs, "due.overdueHours", {{"h", 12}}, true},
      {-(3 * kHourMs + 20 * kMinuteMs), "due.overdueHoursMins", {{"h", 3}, {"m", 20}}, true},
      {-47 * kHourMs, "due.overdueHours", {{"h", 47}}, true},
      {-(47 * kHourMs + 59 * kMinuteMs), "due.overdueHours", {{"h", 47}}, true},
      {-48 * kHourMs, "due.overdueDays", {{"d", 2}}, true},
      {-364 * kDayMs, "due.overdueDays", {{"d", 364}}, true},
      {-365 * kDayMs, "due.overdueOverYear", {}, true},
      {0, "due.inHoursMins", {{"h", 0}, {"m", 0}}, true},
      {23 * kHourMs + 5 * kMinuteMs, "due.inHoursMins", {{"h", 23}, {"m", 5}}, true},
      {23 * kHourMs + 59 * kMinuteMs, "due.inHoursMins", {{"h", 23}, {"m", 59}}, true},
      {24 * kHourMs, "due.inDaysHours", {{"d", 1}, {"h", 0}}, false},
      {29 * kHourMs, "due.inDaysHours", {{"d", 1}, {"h", 5}}, false},
      {6 * kDayMs + 23 * kHourMs, "due.inDaysHours", {{"d", 6}, {"h", 23}}, false},
      {7 * kDayMs, "due.inDays", {{"d", 7}}, false},
      {364 * kDayMs, "due.inDays", {{"d", 364}}, false},
      {364 * kDayMs + 23 * kHourMs, "due.inDays", {{"d", 364}}, false},
      {365 * kDayMs, "due.inOverYear", {}, false},
  };
  for (const Case& c : cases) {
    const DueLabel label = relativeDueLabel(now + c.offset, false, now);
    EXPECT_EQ(label.key, c.key) << c.offset;
    EXPECT_EQ(label.numbers, c.numbers) << c.offset;
    // Urgent means overdue or due in less than 24 hours; exactly 24 hours is no longer urgent.
    EXPECT_EQ(label.isUrgent, c.urgent) << c.offset;
    EXPECT_EQ(label.color, c.urgent ? "var(--color-overdue, #ef4444)" : "var(--text-secondary)") << c.offset;
    EXPECT_FALSE(label.shortDate);
  }
}

TEST(RelativeDueLabel, ADoneTaskShowsItsDateQuietly) {
  const Millis now = at("2025-03-05T12:00:00Z");
  // Three days late would be urgent for an open task. The done flag overrides that: no relative
  // text, only the request for a short date in the muted colour.
  const DueLabel label = relativeDueLabel(now - 3 * kDayMs, true, now);
  EXPECT_TRUE(label.shortDate);
  EXPECT_TRUE(label.key.empty());
  EXPECT_FALSE(label.isUrgent);
  EXPECT_EQ(label.color, "var(--text-muted)");
}

}  // namespace
}  // namespace veltra::test
