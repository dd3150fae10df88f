#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "views/view_task.h"

namespace veltra {

class LocaleCollator;

// The member of the project or folder filter that stands for "none".
inline constexpr std::string_view kNoneMember = "__none__";

enum class SortField { CreatedAt, DueDate, Status, Priority, Project };
enum class SortDirection { Asc, Desc };

struct TaskSort {
  SortField field = SortField::Priority;
  SortDirection direction = SortDirection::Desc;
  friend bool operator==(const TaskSort&, const TaskSort&) = default;
};

std::optional<SortField> parseSortField(std::string_view text);
std::optional<SortDirection> parseSortDirection(std::string_view text);

// The filter and sort state of one open All Tasks view.
struct AllTasksFilters {
  // Indexed by the enumerations' values (NotStarted, InProgress, Done / Low, Medium, High).
  std::array<bool, 3> statuses{true, true, false};
  std::array<bool, 3> priorities{true, true, true};
  // Empty: every project; {"__none__"}: none.
  std::set<std::string> projects;
  // Empty: every folder; nullopt stands for "No folder" (projects at the root);
  // {"__none__"}: none.
  std::set<std::optional<std::string>> folders;
  bool dailyVisible = true;
  TaskSort sort;
  std::string searchQuery;

  friend bool operator==(const AllTasksFilters&, const AllTasksFilters&) = default;

  bool showsStatus(TaskStatus status) const { return statuses[static_cast<int>(status)]; }
  bool showsPriority(TaskPriority priority) const { return priorities[static_cast<int>(priority)]; }
};

// True when nothing narrows the rows beyond the defaults (the sort does not count).
bool filtersAreDefault(const AllTasksFilters& filters);

// The rows that pass, in their incoming order. A non-blank search keeps every
// row whose text or project name contains it (case-insensitive) and ignores
// the other filters. Ids in `departing` pass the status filter (tasks just
// completed that stay visible a moment). `projects` is the live project list,
// used for the folder restriction.
std::vector<ViewTask> filterViewTasks(const std::vector<ViewTask>& rows, const AllTasksFilters& filters,
                                      const std::unordered_set<std::string>& departing);

// Negative, zero or positive as `a` sorts before, with or after `b` under the
// sort; ties fall back to due date ascending (undated last), then newest
// first. Project names compare by the collator.
int compareViewTasks(const ViewTask& a, const ViewTask& b, const TaskSort& sort, const LocaleCollator& collator);

// Stable sort of the rows by compareViewTasks.
void sortViewTasks(std::vector<ViewTask>& rows, const TaskSort& sort, const LocaleCollator& collator);

// Rank of a priority (high 0, medium 1, low 2) and of a status (not started 0,
// in progress 1, done 2).
int priorityRank(TaskPriority priority);
int statusRank(TaskStatus status);

// 0 when neither has a due date, negative when only `a` has one, positive when
// only `b` has one, else the sign of a.dueDate - b.dueDate.
int compareDue(const Task& a, const Task& b);

}  // namespace veltra
