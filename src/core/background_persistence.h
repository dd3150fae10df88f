#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/repository.h"

namespace veltra {

class StorageQueue;
class ToastStore;

// Starts storage writes without waiting for them. A failed write is logged as
// "[persist] <label> failed" and shown as the save-failure toast; the caller's
// in-memory change stays either way. Engine thread only.
class BackgroundPersistence {
 public:
  using Write = std::function<void(Repository&)>;

  BackgroundPersistence(StorageQueue& queue, ToastStore& toasts);
  ~BackgroundPersistence();
  BackgroundPersistence(const BackgroundPersistence&) = delete;
  BackgroundPersistence& operator=(const BackgroundPersistence&) = delete;

  // Queues `write` against the current repository. `settled` (optional) runs
  // on the engine thread once the write finished, whether or not it failed.
  void persistInBackground(std::string label, Write write, std::function<void()> settled = {});

  // Queues `job` (a read, typically) against the current repository; `done`
  // gets its error, if any, on the engine thread. Nothing is logged or shown.
  void run(Write job, std::function<void(std::exception_ptr error)> done);

  StorageQueue& queue() { return queue_; }

 private:
  StorageQueue& queue_;
  ToastStore& toasts_;
  // Completions arriving after destruction are ignored.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltra
