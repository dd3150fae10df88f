#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/entities.h"

namespace veltra {

// The current time. Injected so that tests control it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis nowMs() const = 0;
};

// A scheduled callback; destroying or cancelling the handle stops it from firing.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  TimerHandle(TimerHandle&&) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::move(other.cancel_);
    }
    return *this;
  }
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// One-shot timers running their callbacks on the engine thread.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  [[nodiscard]] virtual TimerHandle after(std::chrono::milliseconds delay,
                                          std::function<void()> callback) = 0;
};

// Runs work on the engine thread (posted from any thread).
using Executor = std::function<void(std::function<void()>)>;

}  // namespace veltra
