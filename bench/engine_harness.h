#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "core/clock.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/system_clock.h"
#include "core/toast_store.h"

namespace veltra::bench {

// Timers that never fire: the benchmarks measure operations, not debounces.
class IdleTimers final : public TimerSource {
 public:
  TimerHandle after(std::chrono::milliseconds, std::function<void()>) override {
    return TimerHandle();
  }
};

// A ProjectStore over a real StorageQueue and a database file, run from the
// benchmark's thread, which plays the engine thread: storage completions wait
// until `settle` runs them.
class EngineHarness {
 public:
  // `zone` is reported as the device zone.
  EngineHarness(const std::filesystem::path& database, std::string zone);
  ~EngineHarness();
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

  ProjectStore& store() { return *store_; }
  // Waits for every queued storage job and runs the completions they posted,
  // until none is left.
  void settle();
  // hydrate() and settle().
  void hydrate();

 private:
  struct Completions {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
  };

  SystemClock clock_;
  IdleTimers timers_;
  ToastStore toasts_{timers_};
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
  std::unique_ptr<StorageQueue> queue_;
  std::unique_ptr<ProjectStore> store_;
};

// Copies the database file to `copy` (replacing it), for benchmarks that write.
void copyDatabase(const std::filesystem::path& from, const std::filesystem::path& copy);

}  // namespace veltra::bench
