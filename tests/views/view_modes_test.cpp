// Kanban columns, timeline columns, due bucket groups, focus clamping and the table's sort.
#include <gtest/gtest.h>

#include "documents/text_collation.h"
#include "view_fixtures.h"
#include "views/view_modes.h"

namespace veltra::test {
namespace {


// Inside the medium tier, dated cards come first by due date and undated ones follow, newest
// first, so med-undated-new (created 9) precedes med-undated-old (created 1). Creation time does
// not reverse equal due dates: med-early-b is newer than med-early-a yet stays behind it.
TEST(KanbanColumns, ByStatusThenPriorityThenDueDateThenNewestUndated) {
  const ProjectList projects = {makeProject({"p"}, {{"low", NS, LOW, kDayMs, 1},
                           {"med-undated-old", NS, MED, {}, 1},
                           {"med-late", NS, MED, 5 * kDayMs, 1},
                           {"med-undated-new", NS, MED, {}, 9},
                           {"high", NS, HIGH, {}, 1},
                           {"med-early-a", NS, MED, 2 * kDayMs, 1},
                           {"med-early-b", NS, MED, 2 * kDayMs, 5},
                           {"working", IP, MED},
                           {"finished", DONE, HIGH}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  const auto columns = kanbanColumns(rows, {});
  // Column 0 holds not-started cards, 1 in-progress and 2 done, so the indexes below depend on
  // that order.
  EXPECT_EQ(idsOf(columns[0]),
            (Ids{"high", "med-early-a", "med-early-b", "med-late", "med-undated-new", "med-undated-old", "low"}));
  EXPECT_EQ(idsOf(columns[1]), (Ids{"working"}));
  EXPECT_EQ(idsOf(columns[2]), (Ids{"finished"}));
}

TEST(KanbanColumns, ACardDroppedOnDoneStaysInItsFormerColumnUntilCarriedOut) {
  const ProjectList projects = {makeProject({"p"}, {{"moving", DONE}, {"staying", IP}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  // The second argument maps a task id to the status whose column should still show it. It
  // overrides the stored DONE, and the empty third column proves that the card is moved rather
  // than shown twice.
  const auto columns = kanbanColumns(rows, {{"moving", IP}});
  EXPECT_EQ(idsOf(columns[1]), (Ids{"moving", "staying"}));
  EXPECT_TRUE(columns[2].empty());
}

TEST(TimelineColumns, DoneTasksLeaveOverdueAndLaterTasksAreNowhere) {
  const std::string zone = "UTC";
  // The month argument counts from zero, so 2 means March and endOf(5) falls on the 2025-03-05
  // passed as today.
  const auto endOf = [&](int day) { return endOfDayInstant(2025, 2, day, zone); };
  const ProjectList projects = {makeProject({"p"}, {{"undated"},
                                                         {"late-open", NS, MED, endOf(4)},
                                                         {"late-done", DONE, MED, endOf(4)},
                                                         {"today-done", DONE, MED, endOf(5)},
                                                         {"today", NS, MED, at("2025-03-05T06:00:00Z")},
                                                         {"day6", NS, MED, endOf(11)},
                                                         {"day7", NS, MED, endOf(12)}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  // The window is today plus six days, 03-05 to 03-11. day7 is due on 03-12, just past it, and
  // late-done is overdue but finished, so neither id appears in any list expected below.
  const TimelineColumns columns = timelineColumns(rows, "2025-03-05", zone);
  EXPECT_EQ(idsOf(columns.noDate), (Ids{"undated"}));
  EXPECT_EQ(idsOf(columns.overdue), (Ids{"late-open"}));
  EXPECT_EQ(columns.dayKeys[0], "2025-03-05");
  EXPECT_EQ(columns.dayKeys[6], "2025-03-11");
  // today-done is due at the end of the day and today at 06:00, yet the input order stands: a
  // day's column is not sorted by due time.
  EXPECT_EQ(idsOf(columns.days[0]), (Ids{"today-done", "today"}));
  EXPECT_EQ(idsOf(columns.days[6]), (Ids{"day6"}));
  // The days between the two ends must be empty, which catches a task placed one column off.
  for (int day = 1; day < 6; ++day) EXPECT_TRUE(columns.days[day].empty()) << day;
}

// Groups follow bucket order, not row order: the June task is first in the input but its group
// comes after Overdue. Unlike the timeline, a done task with a past due date still counts as
// overdue here.
TEST(DueBucketGroups, EmptyBucketsAreLeftOutAndRowsKeepTheirOrder) {
  const std::string zone = "UTC";
  const ProjectList projects = {makeProject({"p"}, {{"later", NS, MED, endOfDayInstant(2025, 5, 1, zone)},
                                                         {"none-a"},
                                                         {"late", DONE, MED, endOfDayInstant(2025, 2, 1, zone)},
                                                         {"none-b"}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  const auto groups = dueBucketGroups(rows, "2025-03-05", zone);
  // A fatal assertion, because the lines below index up to groups[2] and would read out of bounds
  // if fewer groups came back.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, DueBucket::Overdue);
  EXPECT_EQ(groups[1].first, DueBucket::Later);
  EXPECT_EQ(groups[2].first, DueBucket::NoDueDate);
  EXPECT_EQ(idsOf(groups[2].second), (Ids{"none-a", "none-b"}));
}

// The position is signed so that stepping before the first item can be expressed; -1 of 3 gives 0.
// Past the end it becomes count - 1, as 99 of 15 gives 14, and an empty list gives 0 even though
// no item exists there.
TEST(FocusPosition, ClampedToTheList) {
  struct Case {
    std::int64_t position;
    std::size_t count;
    std::size_t expected;
  };
  const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {-1, 3, 0}, {0, 3, 0}, {2, 3, 2}, {3, 3, 2}, {99, 15, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(clampFocusPosition(c.position, c.count), c.expected) << c.position << " of " << c.count;
  }
}

TEST(TableSort, EachColumnBothWaysWithStableTies) {
  const ProjectList projects = {makeProject({"b", "beta"}, {{"b1", DONE, LOW, 2 * kDayMs, 3, "apple"}, {"b2", NS, HIGH, {}, 1, "Cherry"}}),
       makeProject({"a", "Alpha"}, {{"a1", IP, MED, kDayMs, 2, "banana"}, {"a2", NS, MED, {}, 4, "date"}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  LocaleCollator collator("en");
  struct Case {
    TableField field;
    bool ascending;
    Ids expected;
  };
  // Descending is not the ascending list reversed: ties keep their gathered order both ways, so b2
  // stays ahead of a2 under Status. Ascending priority starts at high. Undated tasks sort as the
  // latest due dates, last ascending and first descending. Text places Cherry between banana and
  // date, where a plain byte comparison would put the capital first.
  const Case cases[] = {
      // Status keys alphabetically: done, in_progress, not_started.
      {TableField::Status, true, {"b1", "a1", "b2", "a2"}},
      {TableField::Status, false, {"b2", "a2", "a1", "b1"}},
      {TableField::Priority, true, {"b2", "a1", "a2", "b1"}},
      {TableField::Priority, false, {"b1", "a1", "a2", "b2"}},
      {TableField::Text, true, {"b1", "a1", "b2", "a2"}},
      {TableField::Text, false, {"a2", "b2", "a1", "b1"}},
      {TableField::Project, true, {"a1", "a2", "b1", "b2"}},
      {TableField::Project, false, {"b1", "b2", "a1", "a2"}},
      {TableField::DueDate, true, {"a1", "b1", "b2", "a2"}},
      {TableField::DueDate, false, {"b2", "a2", "b1", "a1"}},
      {TableField::CreatedAt, true, {"b2", "a1", "b1", "a2"}},
      {TableField::CreatedAt, false, {"a2", "b1", "a1", "b2"}},
  };
  for (const Case& c : cases) {
    // Each case sorts a fresh copy, since sorting happens in place and a reused vector would carry
    // the previous case's order into the ties.
    std::vector<ViewTask> sorted = rows;
    sortForTable(sorted, c.field, c.ascending, collator);
    EXPECT_EQ(idsOf(sorted), c.expected) << static_cast<int>(c.field) << (c.ascending ? " asc" : " desc");
  }
}

}  // namespace
}  // namespace veltra::test
