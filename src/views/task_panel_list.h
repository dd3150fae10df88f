#pragma once

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/entities.h"

namespace veltra {

// The order the task panel shows a project's tasks in.
enum class PanelSort { Default, DueDate, Priority, Status };

// "default", "dueDate", "priority", "status"; anything else is nullopt.
std::optional<PanelSort> parsePanelSort(std::string_view text);

// An empty set lets every value through.
struct PanelFilters {
  std::set<TaskStatus> statuses;
  std::set<TaskPriority> priorities;
  PanelSort sort = PanelSort::Default;
};

// The project's tasks (in stored order) that pass both filters, sorted stably:
// due date earliest first with undated last, priority high to low, status from
// not started to done; the default sort keeps the stored order.
std::vector<TaskPtr> panelTasks(const std::vector<TaskPtr>& tasks, const PanelFilters& filters);

}  // namespace veltra
