// Which rows the All Tasks filters keep and in which order the sort puts them.
#include <gtest/gtest.h>

#include "../document_builders.h"
#include "documents/document_index.h"
#include "documents/text_collation.h"
#include "view_fixtures.h"
#include "views/task_filters.h"

namespace veltra::test {
namespace {


// One set of rows shared by the gathering and filter tests. It has a project in folder fa, one at
// the root, one in fb, one in fb-child and a daily note without a folder, with a single done task
// among them.
class TaskFiltersTest : public ::testing::Test {
 protected:
  // Tasks given by id alone are not started, of medium priority, and have their id as text. The
  // expected lists below depend on these defaults.
  TaskFiltersTest() {
    projects_ = {
        makeProject({"work", "Work", "fa"},
                    {{"w-open", TaskStatus::NotStarted, TaskPriority::High},
                     {"w-done", TaskStatus::Done, TaskPriority::Medium},
                     {"w-low", TaskStatus::InProgress, TaskPriority::Low}}),
        makeProject({"home", "Home"}, {{"h-open", TaskStatus::NotStarted, TaskPriority::Medium, {}, 0, "Buy milk"}}),
        makeProject({"deep", "Deep", "fb-child"}, {{"d-open"}}),
        makeProject({"day", "2025-03-05", std::nullopt, "2025-03-05"}, {{"daily-open"}}),
        makeProject({"fb", "Filed in B", "fb"}, {{"b-open"}}),
    };
    rows_ = gatherViewTasks(projects_, nullptr).rows;
  }

  // departing holds task ids; by default no task is departing.
  Ids filtered(const AllTasksFilters& filters, const std::unordered_set<std::string>& departing = {}) const {
    return idsOf(filterViewTasks(rows_, filters, departing));
  }

  ProjectList projects_;
  std::vector<ViewTask> rows_;
};

// Gathering itself drops nothing: the done task is there too. Without a section cache the context
// stays null.
TEST_F(TaskFiltersTest, GatheringKeepsProjectOrderThenTaskOrder) {
  EXPECT_EQ(idsOf(rows_), (Ids{"w-open", "w-done", "w-low", "h-open", "d-open", "daily-open", "b-open"}));
  EXPECT_EQ(rows_[3].projectName(), "Home");
  EXPECT_EQ(rows_[0].context, nullptr);
}

// Only t1 is marked in the document, below the heading Plan. t2 exists just as a task record, so
// it has no place in the text and no heading.
TEST_F(TaskFiltersTest, GatheringWithSectionsFillsTheHeadingAboveEachTask) {
  const Project project = projectWithTaskUnderHeading({{"t1"}, {"t2"}});
  DocumentIndexCache sections;
  const ProjectList projects = {std::make_shared<const Project>(project)};
  const GatheredTasks gathered = gatherViewTasks(projects, &sections);
  const auto& rows = gathered.rows;
  ASSERT_EQ(rows.size(), 2u);
  // context is a pointer, so null has to be ruled out before it is read.
  ASSERT_NE(rows[0].context, nullptr);
  EXPECT_EQ(*rows[0].context, "Plan");
  EXPECT_EQ(rows[1].context, nullptr);
}

TEST_F(TaskFiltersTest, EachFilterNarrowsTheRows) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(AllTasksFilters&);
    Ids expected;
  };
  // In the arrays, index 2 is done for statuses and high for priorities. A std::nullopt among the
  // folders stands for projects without a folder. Daily notes pass the folder filter whatever it
  // holds and are hidden by dailyVisible, but the project filter does apply to them.
  const Case cases[] = {
      {"defaults hide done tasks", [](AllTasksFilters&) {},
       {"w-open", "w-low", "h-open", "d-open", "daily-open", "b-open"}},
      {"done only", [](AllTasksFilters& f) { f.statuses = {false, false, true}; }, {"w-done"}},
      {"high priority only", [](AllTasksFilters& f) { f.priorities = {false, false, true}; }, {"w-open"}},
      {"one project", [](AllTasksFilters& f) { f.projects = {"home"}; }, {"h-open"}},
      {"no project", [](AllTasksFilters& f) { f.projects = {"__none__"}; }, {}},
      {"a deleted project matches nothing", [](AllTasksFilters& f) { f.projects = {"gone"}; }, {}},
      {"daily notes hidden", [](AllTasksFilters& f) { f.dailyVisible = false; },
       {"w-open", "w-low", "h-open", "d-open", "b-open"}},
      {"root projects only, daily notes still shown",
       [](AllTasksFilters& f) { f.folders = {std::nullopt}; }, {"h-open", "daily-open"}},
      {"folder B does not include its subfolder",
       [](AllTasksFilters& f) { f.folders = {std::string("fb")}; }, {"daily-open", "b-open"}},
      {"folder B and its subfolder",
       [](AllTasksFilters& f) { f.folders = {std::string("fb"), std::string("fb-child")}; },
       {"d-open", "daily-open", "b-open"}},
      {"no folder at all and no daily notes",
       [](AllTasksFilters& f) {
         // The folder filter alone would still leave daily-open, so daily notes must be switched
         // off as well to get an empty list.
         f.folders = {std::string("__none__")};
         f.dailyVisible = false;
       },
       {}},
      {"a search ignores every other filter",
       [](AllTasksFilters& f) {
         // The query is trimmed and case is ignored. It matches the project name Work, since none
         // of the task texts contains it, and so brings in the done task and overrides the filter
         // on home.
         f.searchQuery = "  WORK ";
         f.projects = {"home"};
       },
       {"w-open", "w-done", "w-low"}},
      {"a search matches task texts", [](AllTasksFilters& f) { f.searchQuery = "milk"; }, {"h-open"}},
      {"a blank search is no search", [](AllTasksFilters& f) { f.searchQuery = "   "; f.statuses = {false, false, true}; },
       {"w-done"}},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each case, so that one change does not leak into the next.
    AllTasksFilters filters;
    c.change(filters);
    EXPECT_EQ(filtered(filters), c.expected) << c.what;
  }
}

// A departing task is one the status filter would hide but that stays listed for now. w-done
// therefore appears under the defaults, yet goes once the project filter asks for home.
TEST_F(TaskFiltersTest, DepartingTasksPassTheStatusFilterOnly) {
  AllTasksFilters filters;
  EXPECT_EQ(filtered(filters, {"w-done"}), (Ids{"w-open", "w-done", "w-low", "h-open", "d-open", "daily-open", "b-open"}));
  filters.projects = {"home"};
  EXPECT_EQ(filtered(filters, {"w-done"}), (Ids{"h-open"}));
}

// A search of blanks counts as no search, in line with how the filter treats it.
TEST(TaskFiltersDefaults, SortDoesNotCountButEverythingElseDoes) {
  AllTasksFilters filters;
  EXPECT_TRUE(filtersAreDefault(filters));
  filters.sort = {SortField::CreatedAt, SortDirection::Asc};
  filters.searchQuery = "  ";
  EXPECT_TRUE(filtersAreDefault(filters));
  const std::vector<void (*)(AllTasksFilters&)> changes = {
      [](AllTasksFilters& f) { f.statuses[0] = false; },     [](AllTasksFilters& f) { f.statuses[2] = true; },
      [](AllTasksFilters& f) { f.priorities[1] = false; },   [](AllTasksFilters& f) { f.projects = {"p"}; },
      [](AllTasksFilters& f) { f.folders = {std::nullopt}; }, [](AllTasksFilters& f) { f.dailyVisible = false; },
      [](AllTasksFilters& f) { f.searchQuery = "x"; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Each change is made alone on fresh defaults, so each must be noticed by itself.
    AllTasksFilters changed;
    changes[i](changed);
    EXPECT_FALSE(filtersAreDefault(changed)) << "change " << i;
  }
}

class TaskSortTest : public ::testing::Test {
 protected:
  // Sorts a copy, so the same gathered rows can serve each case. Neighbours may compare as 0,
  // which is why the check is for at most 0 and not below it.
  Ids sorted(const std::vector<ViewTask>& input, TaskSort sort) const {
    std::vector<ViewTask> rows = input;
    sortViewTasks(rows, sort, collator_);
    // The comparator and the sort agree.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_LE(compareViewTasks(rows[i - 1], rows[i], sort, collator_), 0) << i;
    }
    return idsOf(rows);
  }
  LocaleCollator collator_{"en"};
};

// Ties go to the earlier due date with undated tasks last, then to the newest created. The
// direction turns only the chosen field, not the ties: the three medium tasks keep the order
// early, new, old under both priority directions. Priority is no tie-break: by status, b-low-none
// (created 30) stands between the medium tasks created at 50 and 5.
TEST_F(TaskSortTest, EveryFieldAndDirectionWithItsTieBreaks) {
  const ProjectList projects = {
      makeProject({"b", "beta"}, {{"b-high-late", TaskStatus::Done, TaskPriority::High, 3 * kDayMs, 10},
                                  {"b-low-none", TaskStatus::NotStarted, TaskPriority::Low, {}, 30}}),
      makeProject({"a", "Alpha"}, {{"a-med-early", TaskStatus::InProgress, TaskPriority::Medium, kDayMs, 20},
                                   {"a-med-none-old", TaskStatus::NotStarted, TaskPriority::Medium, {}, 5},
                                   {"a-med-none-new", TaskStatus::NotStarted, TaskPriority::Medium, {}, 50}}),
  };
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  struct Case {
    TaskSort sort;
    Ids expected;
  };
  const Case cases[] = {
      {{SortField::Priority, SortDirection::Desc},
       {"b-high-late", "a-med-early", "a-med-none-new", "a-med-none-old", "b-low-none"}},
      {{SortField::Priority, SortDirection::Asc},
       {"b-low-none", "a-med-early", "a-med-none-new", "a-med-none-old", "b-high-late"}},
      {{SortField::DueDate, SortDirection::Asc},
       {"a-med-early", "b-high-late", "a-med-none-new", "b-low-none", "a-med-none-old"}},
      // Undated first when descending; among them newest first.
      {{SortField::DueDate, SortDirection::Desc},
       {"a-med-none-new", "b-low-none", "a-med-none-old", "b-high-late", "a-med-early"}},
      {{SortField::Status, SortDirection::Asc},
       {"a-med-none-new", "b-low-none", "a-med-none-old", "a-med-early", "b-high-late"}},
      {{SortField::Status, SortDirection::Desc},
       {"b-high-late", "a-med-early", "a-med-none-new", "b-low-none", "a-med-none-old"}},
      {{SortField::CreatedAt, SortDirection::Asc},
       {"a-med-none-old", "b-high-late", "a-med-early", "b-low-none", "a-med-none-new"}},
      {{SortField::CreatedAt, SortDirection::Desc},
       {"a-med-none-new", "b-low-none", "a-med-early", "b-high-late", "a-med-none-old"}},
      {{SortField::Project, SortDirection::Asc},
       {"a-med-early", "a-med-none-new", "a-med-none-old", "b-high-late", "b-low-none"}},
      {{SortField::Project, SortDirection::Desc},
       {"b-high-late", "b-low-none", "a-med-early", "a-med-none-new", "a-med-none-old"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(rows, c.sort), c.expected)
        << static_cast<int>(c.sort.field) << " " << static_cast<int>(c.sort.direction);
  }
}

// Both tasks share due date, creation time, status, priority and project, so no sort key separates
// them and the gathering order must survive.
TEST_F(TaskSortTest, EqualRowsKeepTheirGatheringOrder) {
  const ProjectList projects = {makeProject({"p"}, {{"first", {}, {}, kDayMs, 7}, {"second", {}, {}, kDayMs, 7}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  EXPECT_EQ(sorted(rows, {}), (Ids{"first", "second"}));
}

// Comparing bytes would give Zoe, adam, Émile, as capitals come before small letters and É after
// both. The collator ignores that and places É with E.
TEST_F(TaskSortTest, ProjectNamesFollowTheLanguagesCollation) {
  const ProjectList projects = {makeProject({"e", "Émile"}, {{"e1"}}), makeProject({"z", "Zoe"}, {{"z1"}}),
                                     makeProject({"a", "adam"}, {{"a1"}})};
  const auto rows = gatherViewTasks(projects, nullptr).rows;
  EXPECT_EQ(sorted(rows, {SortField::Project, SortDirection::Asc}), (Ids{"a1", "e1", "z1"}));
}

}  // namespace
}  // namespace veltra::test
