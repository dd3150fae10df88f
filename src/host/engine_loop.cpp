/*
 * Work from any thread is posted to one io_context, and a single thread runs it until stop is
 * called. Timers share that context, so their callbacks run in turn with the posted work.
 */
#include "host/engine_loop.h"

#include <iostream>
#include <memory>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace veltra {

// Without the guard, run() would return, and the thread end, as soon as the queue was empty.
EngineLoop::EngineLoop() : work_(boost::asio::make_work_guard(context_)) {}

EngineLoop::~EngineLoop() {
  stop();
  join();
}

Executor EngineLoop::executor() {
  return [this](std::function<void()> work) { boost::asio::post(context_, std::move(work)); };
}

void EngineLoop::start() {
  thread_ = std::thread([this] {
    for (;;) {
      try {
        context_.run();
        // A normal return means the context was stopped; after an exception the loop calls run()
        // again, which needs no restart.
        return;
      } catch (const std::exception& error) {
        // A handler must never take the engine down; log and keep serving.
        std::cerr << "[engine] unhandled error: " << error.what() << "\n";
      }
    }
  });
}

void EngineLoop::stop() {
  work_.reset();
  context_.stop();
}

void EngineLoop::join() {
  // A thread cannot join itself, so a call from a handler returns at once.
  if (thread_.joinable() && !onEngineThread()) thread_.join();
}

TimerHandle AsioTimerSource::after(std::chrono::milliseconds delay,
                                   std::function<void()> callback) {
  struct Pending {
    explicit Pending(boost::asio::io_context& context) : timer(context) {}
    boost::asio::steady_timer timer;
    std::function<void()> callback;
  };
  auto pending = std::make_shared<Pending>(context_);
  pending->callback = std::move(callback);
  pending->timer.expires_after(delay);
  pending->timer.async_wait([pending](const boost::system::error_code& error) {
    // A cancelled handle has cleared the callback, even if expiry raced it.
    if (error || !pending->callback) return;
    // Emptied before the call, so a callback that cancels its own handle does not destroy the
    // function being run.
    auto callback = std::exchange(pending->callback, nullptr);
    callback();
  });
  // Only the wait handler owns the timer state; cancelling after it has finished finds nothing and
  // does nothing.
  std::weak_ptr<Pending> weak = pending;
  return TimerHandle([weak] {
    if (auto alive = weak.lock()) {
      alive->callback = nullptr;
      alive->timer.cancel();
    }
  });
}

}  // namespace veltra
