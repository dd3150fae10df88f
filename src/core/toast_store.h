#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/subscription.h"

namespace veltra {

enum class ToastTone { Error, Info };
std::string_view toString(ToastTone tone);  // "error", "info"

struct Toast {
  std::int64_t id = 0;
  std::string message;
  ToastTone tone = ToastTone::Error;
  friend bool operator==(const Toast&, const Toast&) = default;
};

// Transient notifications shown stacked by the window. A message already
// showing is not shown twice; each toast goes away after six seconds.
// Engine thread only.
class ToastStore {
 public:
  static constexpr std::chrono::milliseconds kLifetime{6000};
  static inline constexpr std::string_view kSaveFailedMessage =
      "Couldn't save your changes — they may be lost. Your browser storage may be full.";

  explicit ToastStore(TimerSource& timers);
  ToastStore(const ToastStore&) = delete;
  ToastStore& operator=(const ToastStore&) = delete;

  // Appends a toast (ids count from 1) unless one with the same message shows.
  void show(std::string message, ToastTone tone = ToastTone::Error);
  // Removes the toast with this id, if it still shows.
  void dismiss(std::int64_t id);

  const std::vector<Toast>& toasts() const { return toasts_; }
  // Called with the current list after every change.
  Subscription subscribe(std::function<void(const std::vector<Toast>&)> observer) {
    return observers_.subscribe(std::move(observer));
  }

 private:
  TimerSource& timers_;
  std::vector<Toast> toasts_;
  std::map<std::int64_t, TimerHandle> dismissTimers_;
  std::int64_t nextId_ = 1;
  ObserverList<const std::vector<Toast>&> observers_;
};

}  // namespace veltra
