#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "core/clock.h"

namespace veltra {

// The engine thread: one boost::asio::io_context run by one thread. Every
// store operation, timer, query and channel handler runs on it, one at a time.
class EngineLoop {
 public:
  EngineLoop();
  // Stops the context and joins the thread.
  ~EngineLoop();
  EngineLoop(const EngineLoop&) = delete;
  EngineLoop& operator=(const EngineLoop&) = delete;

  boost::asio::io_context& context() { return context_; }
  // Posts work to the engine thread; callable from any thread.
  Executor executor();

  // Starts the thread; it runs until `stop`.
  void start();
  // Lets the thread finish: the context stops after the handler running now.
  void stop();
  // Blocks until the thread has ended (after `stop`).
  void join();
  bool onEngineThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

// One-shot timers on the engine thread's io_context. Cancelling (or dropping)
// the handle guarantees the callback does not run, even when the timer has
// already expired and its completion is queued. Handles must be cancelled on
// the engine thread and before the io_context is destroyed.
class AsioTimerSource final : public TimerSource {
 public:
  explicit AsioTimerSource(boost::asio::io_context& context) : context_(context) {}
  TimerHandle after(std::chrono::milliseconds delay, std::function<void()> callback) override;

 private:
  boost::asio::io_context& context_;
};

}  // namespace veltra
