#pragma once

#include <cstdint>
#include <vector>

#include "views/view_task.h"

namespace veltra {

inline constexpr Millis kWeekMs = 7LL * 24 * 60 * 60 * 1000;

// The dashboard's counts over every task of the projects, against the moment
// `openedAt` the page was opened.
struct DashboardFigures {
  std::int64_t total = 0;
  std::int64_t done = 0;
  std::int64_t active = 0;
  std::int64_t doneThisWeek = 0;  // done with completedAt >= openedAt - a week
  bool hasCompletedAt = false;    // some done task records when it was completed
  std::int64_t overdue = 0;       // not done, due before openedAt
  std::int64_t dueThisWeek = 0;   // not done, openedAt <= due <= openedAt + a week
  std::int64_t percent = 0;       // done share, rounded; 0 without tasks
};
DashboardFigures dashboardFigures(const ProjectList& projects, Millis openedAt);

// The nearest deadlines: tasks not done with a due date no earlier than 30
// days before `openedAt`, closest to it first (overdue and future alike), at
// most `limit`.
std::vector<ViewTask> upcomingDeadlines(const std::vector<ViewTask>& rows, Millis openedAt, std::size_t limit);

// One project card: done and total task counts.
struct ProjectProgress {
  ProjectPtr project;
  std::int64_t done = 0;
  std::int64_t total = 0;
};
// Every project, most recently updated first.
std::vector<ProjectProgress> projectProgress(const ProjectList& projects);

// The progress ring's colour for done / total (red, orange, yellow, green).
std::string_view progressColor(std::int64_t done, std::int64_t total);

}  // namespace veltra
