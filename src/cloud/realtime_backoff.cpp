/*
 * Computes each delay afresh from a count of earlier attempts: doubling, capping, then shortening
 * at random.
 */
#include "cloud/realtime_backoff.h"

#include <algorithm>
#include <memory>

namespace veltra {

ReconnectBackoff::ReconnectBackoff(Milliseconds initial, Milliseconds cap, double jitter, Random random)
    : initial_(std::max(initial, Milliseconds(1))),
      cap_(std::max(cap, initial_)),
      jitter_(std::clamp(jitter, 0.0, 1.0)),
      random_(std::move(random)) {
  if (!random_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
  }
}

ReconnectBackoff::Milliseconds ReconnectBackoff::next() {
  // Doubling stops at the cap, so the shift stays small.
  Milliseconds base = initial_;
  for (int i = 0; i < attempt_ && base < cap_; ++i) base *= 2;
  base = std::min(base, cap_);
  // Stops counting at the cap. With 1000 and 30000 the bases run 1000, 2000, 4000, 8000, 16000,
  // 30000, 30000.
  if (base < cap_) ++attempt_;
  const double share = std::clamp(random_(), 0.0, 1.0) * jitter_;
  // A draw of 0.5 with jitter 0.5 takes off a quarter: 30000 becomes 22500.
  const auto delay = Milliseconds(static_cast<Milliseconds::rep>(static_cast<double>(base.count()) * (1.0 - share)));
  return std::max(delay, Milliseconds(1));
}

}  // namespace veltra
