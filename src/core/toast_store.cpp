/*
 * Keeps the list of showing toasts and tells observers after each change. Both ways of showing go
 * through `append`, and both ways of removing end in `dismiss`, which also drops the toast's timer
 * if it has one.
 */
#include "core/toast_store.h"

#include <algorithm>

namespace veltra {

std::string_view toString(ToastTone tone) { return tone == ToastTone::Info ? "info" : "error"; }

ToastStore::ToastStore(TimerSource& timers) : timers_(timers) {}

std::int64_t ToastStore::append(std::string message, ToastTone tone, std::string key) {
  // Only the message is compared; a repeat with another tone or key is dropped as well, and the
  // running timer is not extended.
  const bool showing = std::any_of(toasts_.begin(), toasts_.end(),
                                   [&](const Toast& toast) { return toast.message == message; });
  // Ids start at 1, so 0 is free to mean that nothing was added.
  if (showing) return 0;
  const std::int64_t id = nextId_++;
  toasts_.push_back(Toast{id, std::move(message), tone, std::move(key)});
  return id;
}

void ToastStore::show(std::string message, ToastTone tone, std::string key) {
  const std::int64_t id = append(std::move(message), tone, std::move(key));
  if (id == 0) return;
  // Stored before observers are told, so that one dismissing the toast at once finds the timer to
  // cancel.
  dismissTimers_[id] = timers_.after(kLifetime, [this, id] { dismiss(id); });
  observers_.notify(toasts_);
}

void ToastStore::showUntilCleared(std::string message, ToastTone tone, std::string key) {
  if (append(std::move(message), tone, std::move(key)) != 0) observers_.notify(toasts_);
}

void ToastStore::clear(std::string_view message) {
  const auto it = std::find_if(toasts_.begin(), toasts_.end(),
                               [&](const Toast& toast) { return toast.message == message; });
  if (it != toasts_.end()) dismiss(it->id);
}

void ToastStore::dismiss(std::int64_t id) {
  const auto it = std::find_if(toasts_.begin(), toasts_.end(),
                               [id](const Toast& toast) { return toast.id == id; });
  // An id already gone ends here without notifying, for example when a toast is dismissed twice.
  if (it == toasts_.end()) return;
  toasts_.erase(it);
  // Erasing the handle may be happening inside its own callback; move it out
  // first so cancelling a fired timer stays harmless.
  if (auto timer = dismissTimers_.extract(id)) timer.mapped().cancel();
  observers_.notify(toasts_);
}

}  // namespace veltra
