// Which of a project's tasks the task panel lists, and in which order.
#include <gtest/gtest.h>

#include "view_fixtures.h"
#include "views/task_panel_list.h"

namespace veltra::test {
namespace {

// The panel query returns task pointers rather than ViewTask rows, so idsOf does not fit here.
Ids panelIds(const std::vector<TaskPtr>& tasks) {
  Ids ids;
  for (const TaskPtr& task : tasks) ids.push_back(task->id);
  return ids;
}

// Unlike the All Tasks sort, ties have no second key. By due date, soon-med stays before soon-high
// although its priority is lower; by priority, undated-high stays before soon-high although it has
// no date.
TEST(TaskPanelList, FiltersThenSortsStablyKeepingTheStoredOrderForTies) {
  // Stored order: the order the panel shows under the default sort.
  const std::vector<TaskPtr> tasks = {
      makeTask({"late-low", IP, LOW, 3 * kDayMs}),   makeTask({"undated-high", NS, HIGH}),
      makeTask({"soon-med", DONE, MED, kDayMs}),     makeTask({"soon-high", NS, HIGH, kDayMs}),
      makeTask({"undated-low", DONE, LOW}),          makeTask({"mid-med", IP, MED, 2 * kDayMs}),
  };
  struct Case {
    std::string_view what;
    PanelFilters filters;
    Ids ids;
  };
  // The filters list statuses, then priorities, then the sort. An empty list lets everything
  // through, so done tasks show by default. With both lists filled a task has to pass both: the
  // only in-progress tasks are low and medium, so asking for high leaves nothing.
  const Case cases[] = {
      {"defaults: every task in stored order", {},
       {"late-low", "undated-high", "soon-med", "soon-high", "undated-low", "mid-med"}},
      {"due date: earliest first, ties in stored order, undated last", {{}, {}, PanelSort::DueDate},
       {"soon-med", "soon-high", "mid-med", "late-low", "undated-high", "undated-low"}},
      {"priority: high, medium, low", {{}, {}, PanelSort::Priority},
       {"undated-high", "soon-high", "soon-med", "mid-med", "late-low", "undated-low"}},
      {"status: not started, in progress, done", {{}, {}, PanelSort::Status},
       {"undated-high", "soon-high", "late-low", "mid-med", "soon-med", "undated-low"}},
      {"one status", {{DONE}, {}, PanelSort::Default}, {"soon-med", "undated-low"}},
      {"two statuses, sorted by due date", {{NS, IP}, {}, PanelSort::DueDate},
       {"soon-high", "mid-med", "late-low", "undated-high"}},
      {"priorities", {{}, {HIGH, LOW}, PanelSort::Default}, {"late-low", "undated-high", "soon-high", "undated-low"}},
      {"both filters", {{NS}, {HIGH}, PanelSort::Priority}, {"undated-high", "soon-high"}},
      {"nothing passes", {{IP}, {HIGH}, PanelSort::Default}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(panelIds(panelTasks(tasks, c.filters)), c.ids) << c.what;
}

// Names must match exactly: the shortened due and the empty text give no value instead of falling
// back to Default, which leaves that choice to the caller.
TEST(TaskPanelList, ReadsTheSortNames) {
  struct Case {
    std::string_view text;
    std::optional<PanelSort> sort;
  };
  const Case cases[] = {{"default", PanelSort::Default}, {"dueDate", PanelSort::DueDate},
                        {"priority", PanelSort::Priority}, {"status", PanelSort::Status},
                        {"due", std::nullopt},             {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parsePanelSort(c.text), c.sort) << c.text;
}

}  // namespace
}  // namespace veltra::test
