#pragma once

#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/project_store.h"
#include "core/repository.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"
#include "core/toast_store.h"
#include "fake_time.h"

namespace veltra::testing {

// A ProjectStore over a real StorageQueue and SQLite database in a fresh
// temporary directory. Storage completions wait in a list until the test
// calls runPending(), so every test runs deterministically on its own thread.
class StoreHarness {
 public:
  explicit StoreHarness(ProjectStoreOptions options = defaultOptions())
      : directory_(makeDirectory()), timers_(&clock_), toasts_(timers_), options_(options) {
    start();
  }
  ~StoreHarness() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  StoreHarness(const StoreHarness&) = delete;
  StoreHarness& operator=(const StoreHarness&) = delete;

  // Sequential ids ("id-1", ...), Moscow as the device zone, English detected.
  static ProjectStoreOptions defaultOptions() {
    ProjectStoreOptions options;
    options.detectedLanguage = "en";
    auto counter = std::make_shared<int>(0);
    options.makeId = [counter](std::size_t) { return "id-" + std::to_string(++*counter); };
    options.deviceZone = [] { return std::string("Europe/Moscow"); };
    return options;
  }

  ProjectStore& store() { return *store_; }
  const StoreState& state() { return store_->state(); }
  FakeClock& clock() { return clock_; }
  FakeTimerSource& timers() { return timers_; }
  ToastStore& toasts() { return toasts_; }

  // Waits for every queued storage job and runs the completions they posted
  // (and those posted by the completions), until none is left.
  void runPending() {
    for (;;) {
      queue_->drain();
      std::deque<std::function<void()>> ready;
      {
        std::lock_guard lock(completions_->mutex);
        ready.swap(completions_->items);
      }
      if (ready.empty()) return;
      for (auto& completion : ready) completion();
    }
  }

  // Hydrates and settles everything it started.
  void hydrate() {
    store_->hydrate();
    runPending();
  }

  // The workspace as stored, read through a repository after all writes.
  LoadedWorkspace reload() {
    runPending();
    auto loaded = std::make_shared<LoadedWorkspace>();
    queue_->post([loaded](StorageSession& session) { *loaded = session.repository().loadAll(); });
    runPending();
    return *loaded;
  }

  // Runs `write` against the stored workspace directly, as a sync pull would.
  void writeStorage(std::function<void(Repository&)> write) {
    queue_->post(
        [write = std::move(write)](StorageSession& session) { write(session.repository()); });
    runPending();
  }

  // Runs `job` on the storage thread with the open session (to make the
  // database refuse writes, install a fault, ...).
  void onStorage(std::function<void(StorageSession&)> job) {
    queue_->post(std::move(job));
    queue_->drain();
  }

  // Advances the fake time step by step, settling storage after each step,
  // so retries scheduled by completions run too.
  void advance(Millis ms, Millis step = 250) {
    for (Millis done = 0; done < ms; done += step) {
      timers_.advance(std::min(step, ms - done));
      runPending();
    }
  }

  // A new engine over the same database (the program started again).
  // `between` runs while no engine is running (to tamper with the files).
  void restart(const std::function<void(const std::filesystem::path& database)>& between = {}) {
    runPending();
    stop();
    if (between) between(databasePath());
    start();
  }

  std::filesystem::path databasePath() const { return directory_ / "veltra.sqlite3"; }

 private:
  struct Completions {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
  };

  static std::filesystem::path makeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltra-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  void start() {
    auto completions = completions_;
    queue_ = std::make_unique<StorageQueue>(
        databasePath(),
        [completions](std::function<void()> work) {
          std::lock_guard lock(completions->mutex);
          completions->items.push_back(std::move(work));
        },
        clock_);
    store_ = std::make_unique<ProjectStore>(*queue_, clock_, timers_, toasts_, options_);
  }

  void stop() {
    store_.reset();
    queue_.reset();
    std::lock_guard lock(completions_->mutex);
    completions_->items.clear();
  }

  std::filesystem::path directory_;
  FakeClock clock_;
  FakeTimerSource timers_;
  ToastStore toasts_;
  ProjectStoreOptions options_;
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
  std::unique_ptr<StorageQueue> queue_;
  std::unique_ptr<ProjectStore> store_;
};

}  // namespace veltra::testing
