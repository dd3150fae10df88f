#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/clock.h"

namespace veltra::testing {

// A clock the test sets by hand.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(Millis now = 1'700'000'000'000) : now_(now) {}
  Millis nowMs() const override { return now_; }
  void set(Millis now) { now_ = now; }
  void advance(Millis ms) { now_ += ms; }

 private:
  Millis now_;
};

// Timers that fire only when the test advances time: due callbacks run in
// order of their due time (then of scheduling) on the calling thread. A timer
// may be cancelled from inside any callback, its own included.
class FakeTimerSource final : public TimerSource {
 public:
  // Advances `clock` along with the timers when one is given.
  explicit FakeTimerSource(FakeClock* clock = nullptr) : clock_(clock) {}

  TimerHandle after(std::chrono::milliseconds delay, std::function<void()> callback) override {
    const std::uint64_t id = nextId_++;
    (*timers_)[{now_ + delay.count(), id}] = std::move(callback);
    std::weak_ptr<Timers> weak = timers_;
    const Key key{now_ + delay.count(), id};
    return TimerHandle([weak, key] {
      if (auto timers = weak.lock()) timers->erase(key);
    });
  }

  void advance(Millis ms) {
    const Millis until = now_ + ms;
    while (!timers_->empty() && timers_->begin()->first.first <= until) {
      auto node = timers_->extract(timers_->begin());
      setNow(node.key().first);
      node.mapped()();
    }
    setNow(until);
  }

  std::size_t pending() const { return timers_->size(); }

 private:
  using Key = std::pair<Millis, std::uint64_t>;
  using Timers = std::map<Key, std::function<void()>>;

  void setNow(Millis now) {
    if (clock_) clock_->advance(now - now_);
    now_ = now;
  }

  FakeClock* clock_;
  Millis now_ = 0;
  std::uint64_t nextId_ = 1;
  std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
};

}  // namespace veltra::testing
