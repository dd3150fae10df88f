// Store operations on a loaded workspace: the in-memory part an operation
// costs on the engine thread (the storage writes they start run on the
// storage thread and are drained outside the timed region).

#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "bench_shapes.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/system_clock.h"
#include "core/toast_store.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// Timers that never fire: buffered writes simply stay pending.
class IdleTimers final : public TimerSource {
 public:
  // The callback is discarded without being called and the returned handle is empty, so the store
  // and the toasts, which share this source, get no delayed work.
  TimerHandle after(std::chrono::milliseconds, std::function<void()>) override { return {}; }
};

// A hydrated store over a private copy of the shape's database.
class LoadedStore {
 public:
  // The directory depends only on the shape label, so two LoadedStore objects of the same shape
  // must not exist at once: the second would delete the first one's database. Each benchmark holds
  // just one.
  explicit LoadedStore(const WorkspaceShape& shape)
      : directory_(benchDataDirectory() / ("store-" + shape.label())), toasts_(timers_) {
    // Clears what an interrupted run left behind; copy_file throws when the target already exists.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    const auto database = directory_ / "veltra.sqlite3";
    std::filesystem::copy_file(workspaceDatabase(shape, benchDataDirectory()), database);
    queue_ = std::make_unique<StorageQueue>(
        database,
        [this](std::function<void()> work) {
          // Completions are only collected here, under the lock because they can arrive from the
          // storage thread. settle runs them on the benchmark's thread.
          std::lock_guard lock(mutex_);
          completions_.push_back(std::move(work));
        },
        clock_);
    ProjectStoreOptions options;
    options.seedEmptyWorkspace = false;
    store_ = std::make_unique<ProjectStore>(*queue_, clock_, timers_, toasts_, options);
    store_->hydrate();
    // The work that hydrate queued is finished before the constructor returns, so benchmarks can
    // read the state at once.
    settle();
  }
  ~LoadedStore() {
    // The order matters: pending completions run while the store still exists, the store goes
    // before the queue it refers to, and the directory is removed only once the queue is gone.
    settle();
    store_.reset();
    queue_.reset();
    std::filesystem::remove_all(directory_);
  }

  ProjectStore& store() { return *store_; }

  // Repeats until a drain leaves no completions, because running one may queue more storage work.
  // If a completion queues one more write, the second pass runs that write's completion and the
  // third finds nothing and returns.
  void settle() {
    for (;;) {
      queue_->drain();
      std::deque<std::function<void()>> ready;
      {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and run after it is released: a completion that posts another
        // on this thread would otherwise lock the same mutex twice.
        ready.swap(completions_);
      }
      if (ready.empty()) return;
      for (auto& work : ready) work();
    }
  }

 private:
  std::filesystem::path directory_;
  SystemClock clock_;
  IdleTimers timers_;
  // Declared after `timers_`, which its constructor receives.
  ToastStore toasts_;
  std::mutex mutex_;
  std::deque<std::function<void()>> completions_;
  // Declared after the clock, mutex and completion list it uses, so that it is destroyed before
  // them.
  std::unique_ptr<StorageQueue> queue_;
  std::unique_ptr<ProjectStore> store_;
};

// The last live project that has a task: the longest lookup.
std::pair<std::string, std::string> lastTask(const StoreState& state) {
  for (auto it = state.projects->rbegin(); it != state.projects->rend(); ++it) {
    if (!(*it)->tasks.empty()) return {(*it)->id, (*it)->tasks.back()->id};
  }
  // Both ids are empty when no live project has a task. Otherwise they are copies, which stay
  // valid as operations replace the state.
  return {};
}

// Runs `operation` per iteration; storage work is settled every 512 iterations
// with the timer paused.
template <typename Operation>
void timeOperation(benchmark::State& state, LoadedStore& loaded, Operation operation) {
  std::int64_t count = 0;
  for (auto _ : state) {
    operation();
    // Batching keeps the cost of pausing out of most iterations. With 1300 iterations the store
    // settles after 512 and 1024, and the call after the loop handles the last 276.
    if (++count % 512 == 0) {
      state.PauseTiming();
      loaded.settle();
      state.ResumeTiming();
    }
  }
  loaded.settle();  // after the timed loop
  state.counters["projects"] = static_cast<double>(loaded.store().state().projects->size());
}

void BM_StoreToggleTask(benchmark::State& state) {
  LoadedStore loaded(benchShape(state.range(0)));
  const auto [projectId, taskId] = lastTask(loaded.store().state());
  timeOperation(state, loaded, [&] { loaded.store().toggleTask(projectId, taskId); });
}

void BM_StoreUpdateTaskDetails(benchmark::State& state) {
  LoadedStore loaded(benchShape(state.range(0)));
  const auto [projectId, taskId] = lastTask(loaded.store().state());
  // The patch is the same in each iteration, so from the second call on it asks for values already
  // given.
  TaskPatch patch;
  patch.priority = TaskPriority::High;
  patch.text = "Renamed task";
  timeOperation(state, loaded, [&] { loaded.store().updateTaskDetails(projectId, taskId, patch); });
}

void BM_StoreUpdateProjectContent(benchmark::State& state) {
  LoadedStore loaded(benchShape(state.range(0)));
  const ProjectPtr project = loaded.store().state().projects->back();
  // Writes back the content the project was loaded with, so the document keeps its size however
  // many iterations run.
  const JsonText document = project->content;
  timeOperation(state, loaded, [&] { loaded.store().updateProjectContent(project->id, document); });
}

void BM_StoreAddAndDeleteTask(benchmark::State& state) {
  LoadedStore loaded(benchShape(state.range(0)));
  const std::string projectId = loaded.store().state().projects->back()->id;
  timeOperation(state, loaded, [&] {
    // Deleting the task straight away lets the fixed id be reused and keeps the project from
    // growing; the reported time covers both calls.
    loaded.store().addTask(projectId, "bench-task", "Bench", "bench-mark");
    loaded.store().deleteTask(projectId, "bench-task");
  });
}

void BM_StoreSetTimezone(benchmark::State& state) {
  LoadedStore loaded(benchShape(state.range(0)));
  bool tokyo = false;
  timeOperation(state, loaded, [&] {
    // Flipped before use, so the first call sets Tokyo and the four iterations end on Berlin.
    tokyo = !tokyo;
    loaded.store().setTimezone(tokyo ? "Asia/Tokyo" : "Europe/Berlin");
  });
}

BENCHMARK(BM_StoreToggleTask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreUpdateTaskDetails)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreUpdateProjectContent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreAddAndDeleteTask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetTimezone)->Arg(0)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
