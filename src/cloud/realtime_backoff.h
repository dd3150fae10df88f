#pragma once

#include <chrono>
#include <functional>
#include <random>

namespace veltra {

// Delays between reconnection attempts: the first one `initial`, each next
// one twice the last, never more than `cap`; each delay is shortened by a
// random share of at most `jitter` (0..1) so that many clients cut off at
// once do not return at once. Not thread-safe: one owner.
class ReconnectBackoff {
 public:
  using Milliseconds = std::chrono::milliseconds;
  // A number in [0, 1); the default draws from a generator seeded per object.
  using Random = std::function<double()>;

  ReconnectBackoff(Milliseconds initial, Milliseconds cap, double jitter = 0.5, Random random = {});

  // The delay before the next attempt; advances to the one after.
  Milliseconds next();
  // After a success: the next delay is `initial` again.
  void reset() { attempt_ = 0; }

 private:
  Milliseconds initial_;
  Milliseconds cap_;
  double jitter_;
  Random random_;
  int attempt_ = 0;
};

}  // namespace veltra
