#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/repository.h"

namespace veltra {

class StorageQueue;
class StorageSession;
class ToastStore;

// What has not reached the database: writes waiting to be tried again (in
// the order they were made) and writes that failed for good.
struct UnsavedWrites {
  std::vector<std::string> waiting;  // labels
  std::vector<std::string> lost;     // labels
  std::string reason;                // why the last attempt failed
  bool empty() const { return waiting.empty() && lost.empty(); }
};

// Logs what could not be written, for shutdown: "[persist] <n> changes could
// not be written (<reason>): <labels>".
void reportUnsavedWrites(const UnsavedWrites& unsaved);

// Called with nullopt once a write is in the database, else with the reason
// it is not (it may still be waiting to be tried again).
using StoredCallback = std::function<void(const std::optional<std::string>& failure)>;

// Starts storage writes without waiting for them. Each write runs in one
// transaction: a failure leaves nothing of it behind.
//
// A write the database refuses for a reason that may pass (a full disk, a
// read-only file, an I/O error, a lock) is kept and tried again with backoff,
// and every later write waits behind it, so the database never receives them
// out of order. While writes wait, a save-failure toast stays up; once they
// are written it gives way to a "saved" toast. A write that fails for good (a
// constraint, a bug) is logged, shown and dropped. Failures are logged as
// "[persist] <label> failed: <reason>". The caller's in-memory change stays
// either way. Engine thread only.
//
// Between `beginUnit` and `commitUnit`, writes are collected and then handed
// over as one write, so the unit reaches the database whole or not at all.
class BackgroundPersistence {
 public:
  using Write = std::function<void(Repository&)>;
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLongestRetry{30000};

  BackgroundPersistence(StorageQueue& queue, ToastStore& toasts, TimerSource& timers);
  ~BackgroundPersistence();
  BackgroundPersistence(const BackgroundPersistence&) = delete;
  BackgroundPersistence& operator=(const BackgroundPersistence&) = delete;

  // Queues `write` against the current repository. `settled` (optional) runs
  // on the engine thread once the write was tried, whether or not it failed.
  void persistInBackground(std::string label, Write write, std::function<void()> settled = {});

  // Queues `job` (a read, typically) against the current repository; `done`
  // gets its error, if any, on the engine thread. Nothing is logged or shown.
  void run(Write job, std::function<void(std::exception_ptr error)> done);

  // ---- Units ----
  bool inUnit() const { return unit_ != nullptr; }
  void beginUnit();
  // Writes collected so far in the unit, to undo the ones made after it.
  std::size_t unitMark() const;
  void dropUnitWritesAfter(std::size_t mark);
  // `stored` runs once the unit's writes are in the database (at once when
  // the unit wrote nothing), or with the reason they are not.
  void whenUnitStored(StoredCallback stored);
  void commitUnit();
  // Forgets the unit's writes; its `stored` callbacks hear why.
  void discardUnit();

  // Tries the waiting writes once more, then calls `done` with what is still
  // not in the database (shutdown's last word). Everything handed over before
  // the call has been tried by then.
  void settle(std::function<void(const UnsavedWrites&)> done);
  // The engine thread's view of what is not in the database.
  const UnsavedWrites& unsaved() const { return unsaved_; }

  // ---- Replacing the whole workspace ----
  // Runs `job` on the storage thread after every write handed over so far.
  // Writes handed over while it runs are held back. When the job succeeds
  // they are dropped, together with the writes waiting to be tried again:
  // they change a workspace that is gone (their callbacks still run). When it
  // fails they go on in order as if nothing had happened. `done` gets the
  // job's error, if any, on the engine thread.
  using StorageJob = std::function<void(StorageSession&)>;
  void replaceStorage(StorageJob job, std::function<void(std::exception_ptr error)> done);
  bool replacing() const { return held_.has_value(); }

  StorageQueue& queue() { return queue_; }

 private:
  struct Ledger;   // the waiting writes, owned by the storage thread
  struct Outcome;  // one job's report to the engine thread
  struct Unit;
  struct Held {
    std::string label;
    Write write;
    std::function<void(const Outcome&)> then;
  };

  void post(std::string label, Write write, std::function<void(const Outcome&)> then);
  void apply(const Outcome& outcome);
  void scheduleRetry();
  void retryNow();

  StorageQueue& queue_;
  ToastStore& toasts_;
  TimerSource& timers_;
  std::shared_ptr<Ledger> ledger_;
  std::unique_ptr<Unit> unit_;
  std::optional<std::vector<Held>> held_;  // while a replacement runs
  UnsavedWrites unsaved_;
  TimerHandle retryTimer_;
  std::chrono::milliseconds nextRetry_ = kFirstRetry;
  // Completions arriving after destruction are ignored.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltra
