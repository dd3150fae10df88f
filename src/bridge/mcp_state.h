#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>

namespace veltra {

// Calls forwarded to the engine and not yet answered: request id -> the
// sending end of a one-shot reply channel. Every member takes the lock only
// for the map operation itself, never while a reply is awaited.
class PendingReplies {
 public:
  // Registers `id` and returns the receiving end of its channel.
  std::future<std::string> open(std::uint64_t id);
  // Removes `id` without answering it; true when it was waiting.
  bool cancel(std::uint64_t id);
  // Removes `id` and hands `reply` to its waiter; false when no call waits
  // under that id (timed out, or never made).
  bool deliver(std::uint64_t id, std::string reply);
  // Forgets every entry; their waiters see a closed channel.
  void closeAll();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::promise<std::string>> entries_;
};

// A text replaced and copied under its own lock.
class GuardedText {
 public:
  explicit GuardedText(std::string initial) : text_(std::move(initial)) {}
  std::string copy() const;
  void replace(std::string text);

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// The bridge's shared state, one per process. Each field is shared on its
// own between the host commands and the serving loops; no two locks are ever
// held together.
struct McpState {
  // A listener is active.
  std::atomic<bool> running{false};
  PendingReplies pending;
  // The catalog JSON last received, served verbatim.
  GuardedText catalog{"[]"};
  // Source of request ids; never reset, so ids keep increasing across
  // stop and start.
  std::atomic<std::uint64_t> next_request_id{0};
};

}  // namespace veltra
