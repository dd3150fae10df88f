#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace veltra {

// One thread that runs slow work (parsing large imports, network transfers)
// in order, off the engine thread. Jobs hand their results back through the
// engine's executor.
class WorkerThread {
 public:
  // A job gets the stop flag, set when the worker is destroyed; long jobs
  // check it and end early.
  using Job = std::function<void(const std::atomic<bool>& stopping)>;

  WorkerThread();
  // Sets the stop flag, drops the jobs not started and waits for the running one.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues `job`; callable from any thread.
  void post(Job job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: starts once the rest is built
};

}  // namespace veltra
