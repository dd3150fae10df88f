// The view queries on the large workspace: what one state change of the All
// Tasks view costs the engine (gather, filter, sort or group), by mode, and
// the dashboard, decomposition and trash computations.
//
// The kept-rows cases (AllTasks*) go through the cache the channel query
// uses: scrolling, and the first refresh after an edit.
//
// Shapes: 0 is 1,000 projects / 20,000 tasks, 1 is 10,000 / 100,000.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_shapes.h"
#include "core/calendar.h"
#include "core/store_state.h"
#include "documents/text_collation.h"
#include "documents/document_index.h"
#include "views/all_tasks_rows.h"
#include "views/dashboard.h"
#include "views/decompose_buckets.h"
#include "views/due_labels.h"
#include "views/task_filters.h"
#include "views/trash_listing.h"
#include "views/view_modes.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

struct LoadedWorkspace {
  explicit LoadedWorkspace(std::int64_t shapeIndex) : shape(benchShape(shapeIndex)) {
    shape.documentBytes = 500;
    GeneratedWorkspace workspace = generateWorkspace(shape);
    for (const ProjectPtr& project : workspace.projects) {
      (project->isTrashed() ? trashedProjects : projects).push_back(project);
    }
    folders = workspace.folders;
  }
  WorkspaceShape shape;
  ProjectList projects;
  ProjectList trashedProjects;
  FolderList folders;
};

LoadedWorkspace& loaded(std::int64_t shapeIndex) {
  static LoadedWorkspace small(0);
  static LoadedWorkspace large(1);
  return shapeIndex == 1 ? large : small;
}

// One refresh of a sorted mode: gather, filter, sort, and the due labels of
// the first window of 60 rows.
void BM_SortedModeRefresh(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const LocaleCollator collator("en");
  AllTasksFilters filters;
  if (state.range(1) == 1) filters.searchQuery = "review";
  if (state.range(1) == 2) filters.sort = {SortField::Project, SortDirection::Asc};
  std::size_t shown = 0;
  for (auto _ : state) {
    std::vector<ViewTask> rows = filterViewTasks(gatherViewTasks(workspace.projects, nullptr).rows, filters, {});
    sortViewTasks(rows, filters.sort, collator);
    if (state.range(1) == 3) sortForTable(rows, TableField::Project, true, collator);
    for (std::size_t i = 0; i < rows.size() && i < 60; ++i) {
      const Task& task = rows[i].get();
      if (task.dueDate) benchmark::DoNotOptimize(relativeDueLabel(*task.dueDate, false, workspace.shape.now));
    }
    shown = rows.size();
  }
  static const char* const kLabels[] = {"priority", "search", "project", "table by project"};
  state.SetLabel(kLabels[state.range(1)]);
  state.counters["rows"] = static_cast<double>(shown);
}
BENCHMARK(BM_SortedModeRefresh)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// The floor every refresh pays: gathering every task of the live projects and
// filtering them with the default filters (no sort, no labels).
void BM_GatherAndFilter(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const AllTasksFilters filters;
  for (auto _ : state) {
    benchmark::DoNotOptimize(filterViewTasks(gatherViewTasks(workspace.projects, nullptr).rows, filters, {}));
  }
}
BENCHMARK(BM_GatherAndFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One refresh of a grouped mode: kanban (0), timeline (1) or due buckets (2).
void BM_GroupedModeRefresh(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const std::string zone = workspace.shape.timezone;
  const std::string today = isoDateInZone(workspace.shape.now, zone);
  AllTasksFilters filters;
  for (auto _ : state) {
    std::vector<ViewTask> rows = filterViewTasks(gatherViewTasks(workspace.projects, nullptr).rows, filters, {});
    switch (state.range(1)) {
      case 0: benchmark::DoNotOptimize(kanbanColumns(rows, {})); break;
      case 1: benchmark::DoNotOptimize(timelineColumns(rows, today, zone)); break;
      default: benchmark::DoNotOptimize(dueBucketGroups(rows, today, zone)); break;
    }
  }
  state.SetLabel(state.range(1) == 0 ? "kanban" : state.range(1) == 1 ? "timeline" : "dueBuckets");
}
BENCHMARK(BM_GroupedModeRefresh)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The view state of the kept-rows cases: the default list (0), the table by
// project after the list sort (1) or kanban (2).
constexpr const char* kKeptLabels[] = {"priority", "table by project", "kanban"};

AllTasksViewState keptState(std::int64_t which, const WorkspaceShape& shape) {
  AllTasksViewState state;
  state.layout = which == 0 ? AllTasksLayout::List : which == 1 ? AllTasksLayout::Table : AllTasksLayout::Kanban;
  state.tableSort = {TableField::Project, true};
  state.language = "en";
  state.zone = shape.timezone;
  state.todayKey = isoDateInZone(shape.now, shape.timezone);
  return state;
}

// The due labels of a window of 60 rows, as a request draws them.
void labelWindow(const std::vector<ViewTask>& rows, std::size_t offset, Millis now) {
  for (std::size_t i = offset; i < rows.size() && i < offset + 60; ++i) {
    const Task& task = rows[i].get();
    if (task.dueDate) benchmark::DoNotOptimize(relativeDueLabel(*task.dueDate, false, now));
  }
}

const std::vector<ViewTask>& firstGroup(const AllTasksRows& rows, std::int64_t which) {
  return which == 2 ? rows.kanban[0] : rows.rows;
}

// Scrolling: the same view state over the same workspace, the next window of
// 60 rows each time, answered from the kept rows.
void BM_AllTasksNextWindow(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const auto projects = std::make_shared<const ProjectList>(workspace.projects);
  const AllTasksViewState view = keptState(state.range(1), workspace.shape);
  AllTasksRowsCache cache;
  DocumentIndexCache sections;
  cache.rowsFor(projects, view, sections);
  std::size_t offset = 0;
  for (auto _ : state) {
    const std::vector<ViewTask>& rows = firstGroup(cache.rowsFor(projects, view, sections), state.range(1));
    labelWindow(rows, offset, workspace.shape.now);
    offset = offset + 60 < rows.size() ? offset + 60 : 0;
  }
  state.SetLabel(kKeptLabels[state.range(1)]);
}
BENCHMARK(BM_AllTasksNextWindow)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The first refresh after one task changed: every request sees a new version
// of the project list (one project replaced, as the store makes it), so the
// rows are gathered, filtered and sorted or grouped again.
void BM_AllTasksAfterOneTaskChanged(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const auto before = std::make_shared<const ProjectList>(workspace.projects);
  ProjectList edited = workspace.projects;
  for (std::size_t i = edited.size() / 2; i < edited.size(); ++i) {
    if (edited[i]->tasks.empty()) continue;
    Project copy = *edited[i];
    Task task = *copy.tasks.front();
    task.text += " (edited)";
    copy.tasks.front() = std::make_shared<const Task>(std::move(task));
    edited[i] = std::make_shared<const Project>(std::move(copy));
    break;
  }
  const std::shared_ptr<const ProjectList> versions[] = {before,
                                                         std::make_shared<const ProjectList>(std::move(edited))};
  const AllTasksViewState view = keptState(state.range(1), workspace.shape);
  AllTasksRowsCache cache;
  DocumentIndexCache sections;
  std::size_t next = 0;
  for (auto _ : state) {
    const AllTasksRows& rows = cache.rowsFor(versions[next], view, sections);
    labelWindow(firstGroup(rows, state.range(1)), 0, workspace.shape.now);
    next = 1 - next;
  }
  state.SetLabel(kKeptLabels[state.range(1)]);
}
BENCHMARK(BM_AllTasksAfterOneTaskChanged)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_DashboardAndDecompose(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const Millis now = workspace.shape.now;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dashboardFigures(workspace.projects, now));
    const std::vector<ViewTask> rows = gatherViewTasks(workspace.projects, nullptr).rows;
    benchmark::DoNotOptimize(upcomingDeadlines(rows, now, 6));
    benchmark::DoNotOptimize(projectProgress(workspace.projects));
    benchmark::DoNotOptimize(decomposeBuckets(rows, now));
  }
}
BENCHMARK(BM_DashboardAndDecompose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecomposeCount(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(decomposeCount(workspace.projects, workspace.shape.now));
}
BENCHMARK(BM_DecomposeCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The trash listing: the workspace's trashed projects (arg 0), or with every
// folder trashed and every project filed in one trashed with it (arg 1).
void BM_TrashRows(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(1);
  ProjectList trashedProjects = workspace.trashedProjects;
  FolderList trashedFolders;
  if (state.range(0) == 1) {
    Millis deletedAt = workspace.shape.now;
    for (const FolderPtr& folder : workspace.folders) {
      auto copy = std::make_shared<Folder>(*folder);
      copy->deletedAt = --deletedAt;
      trashedFolders.push_back(std::move(copy));
    }
    for (const ProjectPtr& project : workspace.projects) {
      if (!project->folderId) continue;
      auto copy = std::make_shared<Project>(*project);
      copy->deletedAt = --deletedAt;
      trashedProjects.push_back(std::move(copy));
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(trashRows(trashedProjects, trashedFolders));
  state.counters["projects"] = static_cast<double>(trashedProjects.size());
  state.counters["folders"] = static_cast<double>(trashedFolders.size());
}
BENCHMARK(BM_TrashRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
