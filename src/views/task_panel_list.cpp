/*
 * Produces the task list of one project's panel: tasks are filtered by status and priority, then
 * stably sorted by a single number per task. The ranks for priority and status come from the All
 * Tasks filters, so both views agree on what high or done means. Shared task pointers are copied
 * into a new list, leaving the stored order alone.
 */
#include "views/task_panel_list.h"

#include <algorithm>
#include <limits>

#include "views/task_filters.h"

namespace veltra {
namespace {

std::int64_t panelRank(const Task& task, PanelSort sort) {
  switch (sort) {
    // An undated task gets the largest possible value, which puts it after the dated ones without
    // a separate comparison.
    case PanelSort::DueDate: return task.dueDate.value_or(std::numeric_limits<Millis>::max());
    case PanelSort::Priority: return priorityRank(task.priority);
    case PanelSort::Status: return statusRank(task.status);
    case PanelSort::Default: return 0;
  }
  return 0;
}

}  // namespace

std::optional<PanelSort> parsePanelSort(std::string_view text) {
  if (text == "default") return PanelSort::Default;
  if (text == "dueDate") return PanelSort::DueDate;
  if (text == "priority") return PanelSort::Priority;
  if (text == "status") return PanelSort::Status;
  return std::nullopt;
}

std::vector<TaskPtr> panelTasks(const std::vector<TaskPtr>& tasks, const PanelFilters& filters) {
  std::vector<TaskPtr> shown;
  for (const TaskPtr& task : tasks) {
    if (!filters.statuses.empty() && !filters.statuses.contains(task->status)) continue;
    if (!filters.priorities.empty() && !filters.priorities.contains(task->priority)) continue;
    shown.push_back(task);
  }
  // The default order skips the sort entirely. In the other orders, tasks of equal rank keep their
  // stored order.
  if (filters.sort != PanelSort::Default) {
    std::stable_sort(shown.begin(), shown.end(), [sort = filters.sort](const TaskPtr& a, const TaskPtr& b) {
      return panelRank(*a, sort) < panelRank(*b, sort);
    });
  }
  return shown;
}

}  // namespace veltra
