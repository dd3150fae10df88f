/*
 * Runs posted jobs one at a time on a single thread that alone uses the session. post appends
 * under the mutex and wakes the thread, which runs the job unlocked and hands its outcome to the
 * engine executor. Two counters, posted and finished, let drain wait for a point in the queue.
 */
#include "core/storage_queue.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "core/storage_session.h"

namespace veltra {

namespace {

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

struct StorageQueue::State {
  State(std::filesystem::path databasePath, Executor engineExecutor, const Clock& clock)
      : engine(std::move(engineExecutor)), session(std::move(databasePath), clock) {}

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      // Stopping alone does not end the loop: the thread returns only when the queue is empty too,
      // so queued jobs still run.
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;
      auto [job, done] = std::move(jobs.front());
      jobs.pop_front();
      // Released while the job runs, so other threads, and the job itself, can post meanwhile.
      lock.unlock();

      std::exception_ptr error;
      try {
        job(session);
      } catch (...) {
        // Caught here because an exception leaving the thread function would end the process.
        error = std::current_exception();
      }
      if (done) {
        engine([done = std::move(done), error] { done(error); });
      } else if (error) {
        std::fprintf(stderr, "[storage] job failed: %s\n", describe(error).c_str());
      }

      lock.lock();
      // Counted after the callback is handed over, and for failed jobs too, so drain neither
      // returns early nor waits forever.
      ++finished;
      progressed.notify_all();
    }
  }

  Executor engine;
  StorageSession session;  // touched by the storage thread only
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable progressed;
  std::deque<std::pair<Job, Done>> jobs;
  std::uint64_t posted = 0;
  std::uint64_t finished = 0;
  bool stopping = false;
  std::thread thread;
};

StorageQueue::StorageQueue(std::filesystem::path databasePath, Executor engine, const Clock& clock)
    : state_(std::make_unique<State>(std::move(databasePath), std::move(engine), clock)) {
  // Started once State is fully built. The raw pointer stays valid because the destructor joins
  // before state_ is freed.
  state_->thread = std::thread([state = state_.get()] { state->run(); });
}

StorageQueue::~StorageQueue() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_one();
  state_->thread.join();
}

void StorageQueue::post(Job job, Done done) {
  {
    std::lock_guard lock(state_->mutex);
    state_->jobs.emplace_back(std::move(job), std::move(done));
    ++state_->posted;
  }
  state_->wake.notify_one();
}

void StorageQueue::drain() {
  std::unique_lock lock(state_->mutex);
  // Fixed at entry, so later posts do not prolong the wait: with 5 posted and 3 finished it waits
  // for two more, even if a sixth arrives.
  const std::uint64_t target = state_->posted;
  state_->progressed.wait(lock, [&] { return state_->finished >= target; });
}

}  // namespace veltra
