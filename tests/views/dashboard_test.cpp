// The dashboard's figures, nearest deadlines and project cards; the decomposition buckets.
#include <gtest/gtest.h>

#include "view_fixtures.h"
#include "views/dashboard.h"
#include "views/decompose_buckets.h"

namespace veltra::test {
namespace {

constexpr Millis T = 1'741'176'000'000;  // 2025-03-05T12:00:00Z

// Tasks sit one millisecond apart around the limits. Due exactly at T is due this week and not yet
// overdue; T + kWeekMs is still inside the week and one millisecond more is outside. A completion
// exactly kWeekMs old counts for the week, one millisecond older does not.
TEST(DashboardFigures, WeekBoundariesAreInclusiveAndOverdueIsStrict) {
  const ProjectList projects = {makeProject(
      {"p"}, {{"due-now", NS, MED, T},
              {"due-week", NS, MED, T + kWeekMs},
              {"due-after-week", NS, MED, T + kWeekMs + 1},
              {"overdue", NS, MED, T - 1},
              {"undated"},
              {"done-recent", DONE, MED, T - 1, 0, "", T - kWeekMs},
              {"done-old", DONE, MED, {}, 0, "", T - kWeekMs - 1}})};
  const DashboardFigures figures = dashboardFigures(projects, T);
  EXPECT_EQ(figures.total, 7);
  EXPECT_EQ(figures.done, 2);
  EXPECT_EQ(figures.active, 5);
  EXPECT_TRUE(figures.hasCompletedAt);
  EXPECT_EQ(figures.doneThisWeek, 1);
  // done-recent was also due at T - 1, but a done task is not overdue, which leaves one.
  EXPECT_EQ(figures.overdue, 1);
  EXPECT_EQ(figures.dueThisWeek, 2);
  // 2 of 7 is 28.57 percent, so the figure is rounded to the nearest whole number, not cut to 28.
  EXPECT_EQ(figures.percent, 29);
}

TEST(DashboardFigures, DoneTotalUntilSomeCompletionIsRecorded) {
  const auto withoutTimes = dashboardFigures({makeProject({"p"}, {{"a", DONE}, {"b", DONE}, {"c"}})}, T);
  EXPECT_FALSE(withoutTimes.hasCompletedAt);
  EXPECT_EQ(withoutTimes.done, 2);
  // One recorded completion is enough to set the flag, though it is 30 days old and task a is done
  // without a time.
  const auto oneOld =
      dashboardFigures({makeProject({"p"}, {{"a", DONE}, {"b", DONE, MED, {}, 0, "", T - 30 * kDayMs}})}, T);
  EXPECT_TRUE(oneOld.hasCompletedAt);
  EXPECT_EQ(oneOld.doneThisWeek, 0);
  // With no tasks the percentage has to be 0, not the result of dividing by zero.
  const auto empty = dashboardFigures({}, T);
  EXPECT_EQ(empty.total, 0);
  EXPECT_EQ(empty.percent, 0);
}

// Rows are ordered by distance from now in either direction: 1 hour ago, then 2 hours ahead, then
// 30 days ago. Exactly 30 days overdue is still listed, 31 days is not.
TEST(UpcomingDeadlines, ClosestToNowFirstWithoutOldOverdueOrDoneTasks) {
  const ProjectList projects = {makeProject({"p"}, {{"in-two-hours", NS, MED, T + 2 * kHourMs},
                                                         {"an-hour-ago", NS, MED, T - kHourMs},
                                                         {"month-old", NS, MED, T - 31 * kDayMs},
                                                         {"thirty-days", NS, MED, T - 30 * kDayMs},
                                                         {"done", DONE, MED, T},
                                                         {"undated"}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  EXPECT_EQ(idsOf(upcomingDeadlines(rows, T, 6)), (Ids{"an-hour-ago", "in-two-hours", "thirty-days"}));
  // The limit applies after sorting, so the one row left is the closest, not the first gathered.
  EXPECT_EQ(idsOf(upcomingDeadlines(rows, T, 1)), (Ids{"an-hour-ago"}));
}

TEST(ProjectProgress, NewestUpdatedFirstWithCountsAndRingColours) {
  const auto cards = projectProgress({makeProject({"old", "", {}, {}, 1}, {{"a", DONE}, {"b"}}),
                                      makeProject({"new", "", {}, {}, 9})});
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].project->id, "new");
  EXPECT_EQ(cards[1].done, 1);
  EXPECT_EQ(cards[1].total, 2);
  struct Case {
    std::int64_t done, total;
    std::string_view colour;
  };
  // The colour follows the share done, and an empty project (0 of 0) gets the colour of a low
  // share.
  const Case cases[] = {{0, 0, "#ef4444"}, {4, 10, "#ef4444"}, {5, 10, "#f97316"}, {7, 10, "#eab308"},
                        {9, 10, "#22c55e"}, {1, 1, "#22c55e"}};
  for (const Case& c : cases) EXPECT_EQ(progressColor(c.done, c.total), c.colour) << c.done << "/" << c.total;
}

// A task due right now is soon, not overdue. Both lists run from the earliest due date, so a day
// late precedes an hour late.
TEST(DecomposeBuckets, FortyEightHoursIsTheEdgeAndDoneTasksAreLeftOut) {
  const ProjectList projects = {makeProject({"p"}, {{"edge", NS, MED, T + kDecomposeSoonMs},
                                                    {"past-edge", NS, MED, T + kDecomposeSoonMs + 1},
                                                    {"now", NS, MED, T},
                                                    {"late-b", NS, MED, T - kHourMs},
                                                    {"late-a", NS, MED, T - kDayMs},
                                                    {"done-late", DONE, MED, T - kDayMs},
                                                    {"undated"}})};
  const auto buckets = decomposeBuckets(gatherViewTasks(projects, nullptr).rows, T);
  EXPECT_EQ(idsOf(buckets.overdue), (Ids{"late-a", "late-b"}));
  EXPECT_EQ(idsOf(buckets.soon), (Ids{"now", "edge"}));
  // The count covers both buckets: two overdue and two soon.
  EXPECT_EQ(decomposeCount(projects, T), 4u);
}

}  // namespace
}  // namespace veltra::test
