// The view queries on the large workspace: what one state change of the All
// Tasks view costs the engine (gather, filter, sort or group), by mode, and
// the dashboard, decomposition and trash computations.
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
    std::vector<ViewTask> rows = filterViewTasks(gatherViewTasks(workspace.projects, nullptr), filters, {});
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
    benchmark::DoNotOptimize(filterViewTasks(gatherViewTasks(workspace.projects, nullptr), filters, {}));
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
    std::vector<ViewTask> rows = filterViewTasks(gatherViewTasks(workspace.projects, nullptr), filters, {});
    switch (state.range(1)) {
      case 0: benchmark::DoNotOptimize(kanbanColumns(rows, {})); break;
      case 1: benchmark::DoNotOptimize(timelineColumns(rows, today, zone)); break;
      default: benchmark::DoNotOptimize(dueBucketGroups(rows, today, zone)); break;
    }
  }
  state.SetLabel(state.range(1) == 0 ? "kanban" : state.range(1) == 1 ? "timeline" : "dueBuckets");
}
BENCHMARK(BM_GroupedModeRefresh)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_DashboardAndDecompose(benchmark::State& state) {
  const LoadedWorkspace& workspace = loaded(state.range(0));
  const Millis now = workspace.shape.now;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dashboardFigures(workspace.projects, now));
    const std::vector<ViewTask> rows = gatherViewTasks(workspace.projects, nullptr);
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
