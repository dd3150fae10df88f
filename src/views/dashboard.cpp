/*
 * Derives the dashboard's numbers, deadline list and project cards from projects and task rows,
 * holding no state between calls. The moment to measure against is passed in, so figures computed
 * with the same openedAt agree with each other. Tallies are taken in one pass over the tasks,
 * while the lists are copied, stably sorted and returned, leaving the input untouched.
 */
#include "views/dashboard.h"

#include <algorithm>
#include <cmath>

namespace veltra {

DashboardFigures dashboardFigures(const ProjectList& projects, Millis openedAt) {
  DashboardFigures figures;
  for (const ProjectPtr& project : projects) {
    for (const TaskPtr& task : project->tasks) {
      ++figures.total;
      if (task->status == TaskStatus::Done) {
        ++figures.done;
        if (task->completedAt) {
          figures.hasCompletedAt = true;
          // There is no upper bound, so a task completed after openedAt counts too.
          if (*task->completedAt >= openedAt - kWeekMs) ++figures.doneThisWeek;
        }
        continue;
      }
      if (!task->dueDate) continue;
      // A task due exactly at openedAt is not overdue; it falls into the coming week.
      if (*task->dueDate < openedAt) ++figures.overdue;
      else if (*task->dueDate <= openedAt + kWeekMs) ++figures.dueThisWeek;
    }
  }
  figures.active = figures.total - figures.done;
  if (figures.total > 0) {
    // llround takes halves away from zero: 1 of 8 is 12.5 and gives 13, and 199 of 200 already
    // gives 100.
    figures.percent = std::llround(static_cast<double>(figures.done) * 100.0 / static_cast<double>(figures.total));
  }
  return figures;
}

std::vector<ViewTask> upcomingDeadlines(const std::vector<ViewTask>& rows, Millis openedAt, std::size_t limit) {
  constexpr Millis kThirtyDays = 30LL * 24 * 60 * 60 * 1000;
  std::vector<ViewTask> chosen;
  for (const ViewTask& row : rows) {
    const Task& task = row.get();
    if (task.status == TaskStatus::Done || !task.dueDate || *task.dueDate < openedAt - kThirtyDays) continue;
    chosen.push_back(row);
  }
  const auto distance = [openedAt](const ViewTask& row) {
    const Millis d = *row.get().dueDate - openedAt;
    return d < 0 ? -d : d;
  };
  // distance dereferences dueDate, which holds because the loop above dropped undated rows. Rows
  // equally far before and after openedAt keep their incoming order.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&](const ViewTask& a, const ViewTask& b) { return distance(a) < distance(b); });
  // The check keeps resize from padding a shorter list with empty rows.
  if (chosen.size() > limit) chosen.resize(limit);
  return chosen;
}

std::vector<ProjectProgress> projectProgress(const ProjectList& projects) {
  std::vector<ProjectProgress> cards;
  cards.reserve(projects.size());
  for (const ProjectPtr& project : projects) {
    ProjectProgress card{project, 0, static_cast<std::int64_t>(project->tasks.size())};
    for (const TaskPtr& task : project->tasks) card.done += task->status == TaskStatus::Done ? 1 : 0;
    cards.push_back(std::move(card));
  }
  std::stable_sort(cards.begin(), cards.end(), [](const ProjectProgress& a, const ProjectProgress& b) {
    return a.project->updatedAt > b.project->updatedAt;
  });
  return cards;
}

std::string_view progressColor(std::int64_t done, std::int64_t total) {
  // A project without tasks counts as ratio 0 and avoids a division by zero. Each bound belongs to
  // the higher band: 1 of 2 is already past the first colour.
  const double ratio = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
  if (ratio < 0.5) return "#ef4444";
  if (ratio < 0.7) return "#f97316";
  if (ratio < 0.9) return "#eab308";
  return "#22c55e";
}

}  // namespace veltra
