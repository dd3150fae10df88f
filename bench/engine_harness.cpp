/*
 * Drives a project store and its storage queue from one calling thread: the queue's completions
 * are only collected under a lock, and settle later runs them on the caller's thread.
 */
#include "engine_harness.h"

#include <string>

namespace veltra::bench {

EngineHarness::EngineHarness(const std::filesystem::path& database, std::string zone) {
  // Captured by value as a shared_ptr, so the list outlives any callback the queue still holds.
  auto completions = completions_;
  queue_ = std::make_unique<StorageQueue>(
      database,
      [completions](std::function<void()> work) {
        std::lock_guard lock(completions->mutex);
        completions->items.push_back(std::move(work));
      },
      clock_);
  ProjectStoreOptions options;
  options.detectedLanguage = "en";
  options.deviceZone = [zone = std::move(zone)] { return zone; };
  options.seedEmptyWorkspace = false;
  store_ = std::make_unique<ProjectStore>(*queue_, clock_, timers_, toasts_, std::move(options));
}

EngineHarness::~EngineHarness() {
  settle();
  // The store was built on *queue_, so it goes first.
  store_.reset();
  queue_.reset();
}

void EngineHarness::settle() {
  for (;;) {
    queue_->drain();
    std::deque<std::function<void()>> ready;
    {
      std::lock_guard lock(completions_->mutex);
      // Swapped out so completions run without the lock, which posting takes too.
      ready.swap(completions_->items);
    }
    // Completions may queue more storage work, so only a pass that finds none ends the loop.
    if (ready.empty()) return;
    for (auto& completion : ready) completion();
  }
}

void EngineHarness::hydrate() {
  store_->hydrate();
  settle();
}

void copyDatabase(const std::filesystem::path& from, const std::filesystem::path& copy) {
  // SQLite would pair a leftover -wal or -shm file with the fresh copy, and copy_file fails if its
  // target exists.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(copy.string() + suffix);
  }
  std::filesystem::copy_file(from, copy);
}

}  // namespace veltra::bench
