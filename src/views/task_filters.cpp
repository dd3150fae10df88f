/*
 * Narrows and orders the task rows of the All Tasks view. Filtering takes one of two routes: a
 * non-blank search matches text and project names alone, otherwise the status, priority, project
 * and folder filters must all pass. Sorting compares the chosen field first, then due date, then
 * creation time. Work that depends on the project, such as lower-casing names or building
 * collation keys, is cached by project pointer for the duration of a call.
 */
#include "views/task_filters.h"
#include "views/compare_sign.h"

#include <algorithm>
#include <unordered_map>

#include "documents/text_collation.h"

namespace veltra {
namespace {

bool contains(const std::u16string& haystack, const std::u16string& needle) {
  return haystack.find(needle) != std::u16string::npos;
}

// Ids of the projects the folder filter and the daily-notes switch let
// through, or nullopt when they restrict nothing.
std::optional<std::unordered_set<std::string>> allowedProjects(const std::vector<ViewTask>& rows,
                                                               const AllTasksFilters& filters) {
  const bool all = filters.folders.empty();
  // The reserved member wins over any real folders in the same set.
  const bool none = filters.folders.contains(std::optional<std::string>(std::string(kNoneMember)));
  if (all && filters.dailyVisible) return std::nullopt;
  std::unordered_set<std::string> allowed;
  // Rows of one project often follow each other, so a run is tested once. A project that turns up
  // again later is just tested again, and the set ignores the duplicate id.
  const Project* last = nullptr;
  for (const ViewTask& row : rows) {
    const Project& project = *row.project;
    if (&project == last) continue;
    last = &project;
    // Projects with a dateKey answer to the daily-notes switch alone, so they stay visible even
    // when the folder filter lets nothing through. For the others, an absent folderId matches the
    // nullopt member.
    const bool pass = project.dateKey ? filters.dailyVisible
                                      : all || (!none && filters.folders.contains(project.folderId));
    if (pass) allowed.insert(project.id);
  }
  return allowed;
}

}  // namespace

std::optional<SortField> parseSortField(std::string_view text) {
  if (text == "createdAt") return SortField::CreatedAt;
  if (text == "dueDate") return SortField::DueDate;
  if (text == "status") return SortField::Status;
  if (text == "priority") return SortField::Priority;
  if (text == "project") return SortField::Project;
  return std::nullopt;
}

std::optional<SortDirection> parseSortDirection(std::string_view text) {
  if (text == "asc") return SortDirection::Asc;
  if (text == "desc") return SortDirection::Desc;
  return std::nullopt;
}

bool filtersAreDefault(const AllTasksFilters& filters) {
  // Comparing with a fresh object keeps this in step with the defaults in the header, where done
  // tasks are hidden.
  const AllTasksFilters defaults;
  // The same six whitespace characters that filterViewTasks trims, so a query that is blank here
  // does not start a search there.
  const auto blank = std::all_of(filters.searchQuery.begin(), filters.searchQuery.end(),
                                 [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
  return filters.statuses == defaults.statuses && filters.priorities == defaults.priorities &&
         filters.projects.empty() && filters.folders.empty() && filters.dailyVisible && blank;
}

std::vector<ViewTask> filterViewTasks(const std::vector<ViewTask>& rows, const AllTasksFilters& filters,
                                      const std::unordered_set<std::string>& departing) {
  std::vector<ViewTask> kept;
  const std::u16string query = lowerCaseUtf16(filters.searchQuery);
  const auto first = query.find_first_not_of(u" \t\n\v\f\r");
  if (first != std::u16string::npos) {
    // Trims both ends and keeps inner spaces: with two leading spaces before "ab", first is 2, the
    // last match is 3 and the length is 2.
    const std::u16string needle = query.substr(first, query.find_last_not_of(u" \t\n\v\f\r") - first + 1);
    // Project names repeat across rows: lower-case each once.
    std::unordered_map<const Project*, bool> projectMatches;
    for (const ViewTask& row : rows) {
      auto [match, added] = projectMatches.try_emplace(row.project, false);
      // Evaluated on the first row of a project; later rows reuse the stored answer.
      if (added) match->second = contains(lowerCaseUtf16(row.projectName()), needle);
      if (match->second || contains(lowerCaseUtf16(row.get().text), needle)) kept.push_back(row);
    }
    return kept;
  }

  const auto allowed = allowedProjects(rows, filters);
  for (const ViewTask& row : rows) {
    const Task& task = row.get();
    // Departing ids are excused from the status test only; the tests below still apply to them.
    if (!filters.showsStatus(task.status) && !departing.contains(task.id)) continue;
    if (!filters.showsPriority(task.priority)) continue;
    // The reserved "none" member needs no special case, as it lets nothing through unless a
    // project has that very id.
    if (!filters.projects.empty() && !filters.projects.contains(row.projectId())) continue;
    if (allowed && !allowed->contains(row.projectId())) continue;
    kept.push_back(row);
  }
  return kept;
}

int priorityRank(TaskPriority priority) {
  switch (priority) {
    case TaskPriority::High: return 0;
    case TaskPriority::Medium: return 1;
    case TaskPriority::Low: return 2;
  }
  // An unknown value ranks as medium.
  return 1;
}

int statusRank(TaskStatus status) {
  switch (status) {
    case TaskStatus::NotStarted: return 0;
    case TaskStatus::InProgress: return 1;
    case TaskStatus::Done: return 2;
  }
  return 0;
}

int compareDue(const Task& a, const Task& b) {
  if (!a.dueDate && !b.dueDate) return 0;
  if (!b.dueDate) return -1;
  if (!a.dueDate) return 1;
  return compareSign(*a.dueDate - *b.dueDate);
}

int compareViewTasks(const ViewTask& a, const ViewTask& b, const TaskSort& sort, const LocaleCollator& collator) {
  const Task& x = a.get();
  const Task& y = b.get();
  // Flips the chosen field only. The tie-breaks below do not use it, so they run the same way in
  // both directions.
  const int s = sort.direction == SortDirection::Asc ? 1 : -1;
  int primary = 0;
  switch (sort.field) {
    case SortField::CreatedAt: primary = s * compareSign(x.createdAt - y.createdAt); break;
    // Negating the whole result also moves undated tasks, which come first when descending.
    case SortField::DueDate: primary = s * compareDue(x, y); break;
    case SortField::Status: primary = s * compareSign(statusRank(x.status) - statusRank(y.status)); break;
    // Descending means high first, and high has the lowest rank.
    case SortField::Priority: primary = -s * compareSign(priorityRank(x.priority) - priorityRank(y.priority)); break;
    case SortField::Project: primary = s * compareSign(collator.compare(a.projectName(), b.projectName())); break;
  }
  if (primary != 0) return primary;
  if (const int due = compareDue(x, y); due != 0) return due;
  // The operands are swapped so that the later creation time sorts first.
  return compareSign(y.createdAt - x.createdAt);
}

// Sorting by project takes its own path, comparing prebuilt keys. Its comparison repeats the
// tie-breaks of compareViewTasks, so a change to either must be made in both or the two orders
// drift apart.
void sortViewTasks(std::vector<ViewTask>& rows, const TaskSort& sort, const LocaleCollator& collator) {
  if (sort.field == SortField::Project) {
    // Collation keys once per project instead of a collation per comparison.
    std::unordered_map<const Project*, std::string> keys;
    for (const ViewTask& row : rows) {
      if (!keys.contains(row.project)) keys.emplace(row.project, collator.sortKey(row.projectName()));
    }
    const int s = sort.direction == SortDirection::Asc ? 1 : -1;
    std::stable_sort(rows.begin(), rows.end(), [&](const ViewTask& a, const ViewTask& b) {
      // at() finds a key for every row because the loop above has covered them all.
      const int names = s * keys.at(a.project).compare(keys.at(b.project));
      if (names != 0) return names < 0;
      if (const int due = compareDue(a.get(), b.get()); due != 0) return due < 0;
      return a.get().createdAt > b.get().createdAt;
    });
    return;
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const ViewTask& a, const ViewTask& b) {
    return compareViewTasks(a, b, sort, collator) < 0;
  });
}

}  // namespace veltra
