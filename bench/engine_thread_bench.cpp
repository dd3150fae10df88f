// The workspace store on generated workspaces: hydrate (loading through the
// storage thread and taking the result in, with its peak memory), and the
// engine-thread time of single operations on the large workspace. Storage
// writes go to the background queue; every iteration lets them finish outside
// the timed region, so the storage thread never competes with the timed call.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_shapes.h"
#include "engine_harness.h"
#include "process_memory.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// Each operation benchmark builds a LoadedEngine over its own database file and gives
// timeOperation two lambdas: one picks ids and arguments from the current store state, the other
// makes a single store call with them. The engine is settled after each call, so edits accumulate
// and a later prepare reads what earlier iterations left behind. BM_Hydrate instead creates and
// destroys an engine in each iteration, because loading is the work it measures. The benchmark
// argument, 0 or 1, selects the workspace shape throughout.
constexpr double kMiB = 1024.0 * 1024.0;

// The benchmark name and the shape label both go into the file name, so two benchmarks, or two
// shapes of one benchmark, never write to the same copy.
std::filesystem::path workingCopy(const WorkspaceShape& shape, const std::string& name) {
  const auto source = workspaceDatabase(shape, benchDataDirectory());
  const auto copy = benchDataDirectory() / ("work-" + name + "-" + shape.label() + ".sqlite");
  copyDatabase(source, copy);
  return copy;
}

void BM_Hydrate(benchmark::State& state) {
  const WorkspaceShape shape = benchShape(state.range(0));
  const auto path = workingCopy(shape, "hydrate");
  std::int64_t peakGrowth = 0;
  std::size_t projects = 0;
  std::size_t tasks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The optional lets the engine be built and destroyed at chosen points while the timer is
    // paused. Each iteration opens the same copied file.
    std::optional<EngineHarness> engine(std::in_place, path, shape.timezone);
    // Reset after the engine exists and before the baseline is read, so construction does not
    // count towards the growth.
    resetPeakResident();
    const std::int64_t before = residentBytes();
    state.ResumeTiming();

    engine->hydrate();

    state.PauseTiming();
    // Read before anything else is done with the result; the maximum keeps the worst iteration,
    // not the last one.
    peakGrowth = std::max(peakGrowth, peakResidentBytes() - before);
    const StoreState& loaded = engine->store().state();
    projects = loaded.projects->size() + loaded.trashedProjects->size();
    // Starts again from zero in each iteration, so the counter shows one workspace and not the sum
    // of five loads.
    tasks = 0;
    for (const auto& project : *loaded.projects) tasks += project->tasks.size();
    for (const auto& project : *loaded.trashedProjects) tasks += project->tasks.size();
    // Without this explicit reset the engine would be destroyed at the end of the loop body, after
    // ResumeTiming, and its teardown would be timed. `loaded` refers into the store, so the
    // counting has to come first.
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["projects"] = static_cast<double>(projects);
  state.counters["tasks"] = static_cast<double>(tasks);
  state.counters["peak_growth_MiB"] = static_cast<double>(peakGrowth) / kMiB;
}

// A hydrated store over a private copy of a generated workspace.
struct LoadedEngine {
  LoadedEngine(const std::string& name, std::int64_t shapeIndex)
      : shape(benchShape(shapeIndex)), engine(workingCopy(shape, name), shape.timezone) {
    engine.hydrate();
    // Collected once, after hydrating. Later operations change the state but not this list.
    for (const auto& project : *engine.store().state().projects) {
      if (!project->tasks.empty()) projectIds.push_back(project->id);
    }
  }
  ProjectStore& store() { return engine.store(); }
  // Wraps the index round the id list: with 3 ids, index 7 gives id 1. The lookup uses the current
  // state, so the result includes earlier iterations' edits. The list must not be empty, or the
  // modulo divides by zero.
  ProjectPtr project(std::size_t index) {
    return store().state().findProject(projectIds[index % projectIds.size()]);
  }

  // Must stay declared before `engine`: members are initialized in declaration order, and the
  // engine's initializer reads the shape.
  WorkspaceShape shape;
  EngineHarness engine;
  std::vector<std::string> projectIds;  // live projects holding tasks
};

// Runs `operation(i)` once per iteration, timing only the call itself;
// `prepare(i)` and the storage work it queued run outside the timed region.
template <typename Prepare, typename Operation>
void timeOperation(benchmark::State& state, LoadedEngine& loaded, Prepare prepare,
                   Operation operation) {
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto arguments = prepare(i);
    state.ResumeTiming();
    operation(arguments);
    state.PauseTiming();
    // Runs before the next prepare, which therefore starts with this operation's storage work
    // finished.
    loaded.engine.settle();
    ++i;
    state.ResumeTiming();
  }
  state.counters["projects"] = static_cast<double>(loaded.store().state().projects->size());
}

void BM_AddTask(benchmark::State& state) {
  LoadedEngine loaded("addTask", state.range(0));
  timeOperation(
      state, loaded, [&](std::size_t i) { return std::pair(loaded.project(i)->id, i); },
      [&](const std::pair<std::string, std::size_t>& args) {
        // The iteration number makes each task id and mark distinct, from bench-task-0 to
        // bench-task-999 over 1000 iterations, while the tasks are spread round the projects in
        // turn.
        loaded.store().addTask(args.first, fmt::format("bench-task-{}", args.second),
                               "Benchmark task", fmt::format("bench-mark-{}", args.second));
      });
}

void BM_UpdateTaskDetails(benchmark::State& state) {
  LoadedEngine loaded("updateTaskDetails", state.range(0));
  timeOperation(
      state, loaded,
      [&](std::size_t i) {
        const ProjectPtr project = loaded.project(i);
        TaskPatch patch;
        // Priority cycles through three values and status through two, so a combination repeats
        // after six iterations: i = 7 gives priority 1 and InProgress, the same as i = 1.
        patch.priority = static_cast<TaskPriority>(i % 3);
        patch.status = i % 2 == 0 ? TaskStatus::Done : TaskStatus::InProgress;
        return std::tuple(project->id, project->tasks[i % project->tasks.size()]->id, patch);
      },
      [&](const std::tuple<std::string, std::string, TaskPatch>& args) {
        loaded.store().updateTaskDetails(std::get<0>(args), std::get<1>(args), std::get<2>(args));
      });
}

void BM_ReorderTasks(benchmark::State& state) {
  LoadedEngine loaded("reorderTasks", state.range(0));
  timeOperation(
      state, loaded,
      [&](std::size_t i) {
        const ProjectPtr project = loaded.project(i);
        std::vector<std::string> reversed;
        // Built from the current order, so a project visited again has its present order reversed
        // instead of receiving the same list twice.
        for (auto task = project->tasks.rbegin(); task != project->tasks.rend(); ++task) {
          reversed.push_back((*task)->id);
        }
        return std::pair(project->id, std::move(reversed));
      },
      [&](const std::pair<std::string, std::vector<std::string>>& args) {
        loaded.store().reorderTasks(args.first, args.second);
      });
}

void BM_MoveTaskToProject(benchmark::State& state) {
  LoadedEngine loaded("moveTaskToProject", state.range(0));
  timeOperation(
      state, loaded,
      [&](std::size_t i) {
        ProjectPtr source = loaded.project(i);
        // Earlier moves may have emptied the project, so this walks on to the next one that still
        // has tasks. It ends because targets come from the same id list, which keeps the moved
        // tasks within reach.
        for (std::size_t step = 1; source->tasks.empty(); ++step) source = loaded.project(i + step);
        // Half the list away from i: with 10 ids, i = 3 takes project 3 as source and project 8 as
        // target.
        const ProjectPtr target = loaded.project(i + loaded.projectIds.size() / 2);
        return std::tuple(source->id, source->tasks.front()->id, target->id);
      },
      [&](const std::tuple<std::string, std::string, std::string>& args) {
        loaded.store().moveTaskToProject(std::get<0>(args), std::get<1>(args), std::get<2>(args));
      });
}

void BM_SetTimezone(benchmark::State& state) {
  LoadedEngine loaded("setTimezone", state.range(0));
  timeOperation(
      state, loaded,
      [&](std::size_t i) {
        // Alternates the zone so that consecutive calls do not ask for the same one, provided the
        // shape's own zone is not New York.
        return std::string(i % 2 == 0 ? "America/New_York" : loaded.shape.timezone);
      },
      [&](const std::string& zone) { loaded.store().setTimezone(zone); });
}

// Loading runs on the storage thread: wall time and the whole process's CPU.
BENCHMARK(BM_Hydrate)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();
// Operations are timed on the large workspace; the small one shows how they scale.
BENCHMARK(BM_AddTask)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);
BENCHMARK(BM_UpdateTaskDetails)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);
BENCHMARK(BM_ReorderTasks)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);
BENCHMARK(BM_MoveTaskToProject)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
// Six iterations switch to each of the two zones three times.
BENCHMARK(BM_SetTimezone)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace
}  // namespace veltra::bench

// Expands to main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
