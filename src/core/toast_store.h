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
  std::string message;  // English text
  ToastTone tone = ToastTone::Error;
  // Key of the interface text the window shows instead, in its language;
  // empty when the message comes from elsewhere (an error text, a peer).
  std::string key;
  friend bool operator==(const Toast&, const Toast&) = default;
};

// Notifications shown stacked by the window. A message already showing is not
// shown twice; a toast goes away after six seconds, or, when shown with
// `showUntilCleared`, when its owner clears it (or the user dismisses it).
// Engine thread only.
class ToastStore {
 public:
  static constexpr std::chrono::milliseconds kLifetime{6000};
  // Shown while changes wait to be written because the database refuses them.
  static inline constexpr std::string_view kSaveFailedKey = "storage.saveFailed";
  static inline constexpr std::string_view kSaveFailedMessage =
      "Couldn’t save your changes to the database on this computer. Veltra keeps them and keeps "
      "trying; they are lost if you quit now. Is the disk full or read-only?";
  // Shown once every waiting change was written after all.
  static inline constexpr std::string_view kSavedAgainKey = "storage.savedAgain";
  static inline constexpr std::string_view kSavedAgainMessage = "Your changes are saved.";
  // Shown when a write failed in a way trying again cannot mend.
  static inline constexpr std::string_view kSaveLostKey = "storage.saveLost";
  static inline constexpr std::string_view kSaveLostMessage =
      "Couldn’t save a change to the database on this computer; it will be missing after a "
      "restart.";

  explicit ToastStore(TimerSource& timers);
  ToastStore(const ToastStore&) = delete;
  ToastStore& operator=(const ToastStore&) = delete;

  // Appends a toast (ids count from 1) unless one with the same message shows.
  void show(std::string message, ToastTone tone = ToastTone::Error, std::string key = {});
  // As `show`, without the six-second limit: the toast stays until `clear`.
  void showUntilCleared(std::string message, ToastTone tone, std::string key = {});
  // Removes the toast showing this message, if any.
  void clear(std::string_view message);
  // Removes the toast with this id, if it still shows.
  void dismiss(std::int64_t id);

  const std::vector<Toast>& toasts() const { return toasts_; }
  // Called with the current list after every change.
  Subscription subscribe(std::function<void(const std::vector<Toast>&)> observer) {
    return observers_.subscribe(std::move(observer));
  }

 private:
  // Appends the toast unless its message shows; returns its id, or 0.
  std::int64_t append(std::string message, ToastTone tone, std::string key);

  TimerSource& timers_;
  std::vector<Toast> toasts_;
  std::map<std::int64_t, TimerHandle> dismissTimers_;
  std::int64_t nextId_ = 1;
  ObserverList<const std::vector<Toast>&> observers_;
};

}  // namespace veltra
