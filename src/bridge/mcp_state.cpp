/*
 * Matches each forwarded call with a one-shot promise: the caller blocks on the future from open
 * while another thread settles it through deliver. Cancel, deliver and closeAll compete for an
 * entry under one lock, so whichever comes first takes it and the others find nothing. Promises
 * are fulfilled or dropped only after that lock is released.
 */
#include "bridge/mcp_state.h"

#include <optional>

namespace veltra {

std::future<std::string> PendingReplies::open(std::uint64_t id) {
  std::promise<std::string> channel;
  auto receiver = channel.get_future();
  const std::lock_guard lock(mutex_);
  entries_.insert_or_assign(id, std::move(channel));
  return receiver;
}

bool PendingReplies::cancel(std::uint64_t id) {
  const std::lock_guard lock(mutex_);
  return entries_.erase(id) > 0;
}

bool PendingReplies::deliver(std::uint64_t id, std::string reply) {
  std::optional<std::promise<std::string>> channel;
  {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    channel.emplace(std::move(it->second));
    entries_.erase(it);
  }
  try {
    channel->set_value(std::move(reply));
  } catch (const std::future_error&) {
    // The waiting side has gone; the reply is dropped.
  }
  return true;
}

void PendingReplies::closeAll() {
  std::unordered_map<std::uint64_t, std::promise<std::string>> dropped;
  {
    const std::lock_guard lock(mutex_);
    // Destroying an unanswered promise makes its waiter's get() throw future_error, which is how a
    // closed channel shows.
    dropped.swap(entries_);
  }
}

std::size_t PendingReplies::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::string GuardedText::copy() const {
  const std::lock_guard lock(mutex_);
  return text_;
}

void GuardedText::replace(std::string text) {
  const std::lock_guard lock(mutex_);
  text_ = std::move(text);
}

}  // namespace veltra
