// Reconnection delays double up to a cap, start over after a success, and
// are spread by jitter without ever dropping to zero.
#include "cloud/realtime_backoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltra {
namespace {

using std::chrono::milliseconds;

// Advances the backoff it is given, so a second call goes on where the first stopped unless
// reset() comes between.
std::vector<long> delays(ReconnectBackoff& backoff, int count) {
  std::vector<long> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<long>(backoff.next().count()));
  return out;
}

TEST(ReconnectBackoff, DoublesUpToTheCapAndStartsOverAfterReset) {
  // A random value of 0 takes nothing off, leaving the plain doubling: 16000 would become 32000
  // and is cut to 30000.
  ReconnectBackoff backoff(milliseconds(1000), milliseconds(30000), 0.5, [] { return 0.0; });
  EXPECT_EQ(delays(backoff, 7), (std::vector<long>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
  backoff.reset();
  EXPECT_EQ(delays(backoff, 2), (std::vector<long>{1000, 2000}));
}

TEST(ReconnectBackoff, JitterShortensEachDelayByAtMostItsShare) {
  // The rows follow delay * (1 - jitter * random): with 0.5 and 0.5, 1000 becomes 750.
  const struct {
    double jitter;
    double random;
    std::vector<long> expected;
  } cases[] = {
      {0.5, 0.999999, {500, 1000, 2000}},
      {0.5, 0.5, {750, 1500, 3000}},
      {0.0, 0.9, {1000, 2000, 4000}},
      // Out of range values are clamped: the delay never reaches zero.
      {7.0, 1.0, {1, 1, 1}},
      {0.5, -3.0, {1000, 2000, 4000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jitter);
    ReconnectBackoff backoff(milliseconds(1000), milliseconds(60000), c.jitter, [r = c.random] { return r; });
    const auto got = delays(backoff, 3);
    ASSERT_EQ(got.size(), c.expected.size());
    // One millisecond of tolerance absorbs rounding, as with 0.999999.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1) << i;
  }
}

TEST(ReconnectBackoff, DefaultRandomStaysWithinTheJitterRange) {
  // First delay and cap are equal, so doubling plays no part and half of 100 is the lower bound.
  ReconnectBackoff backoff(milliseconds(100), milliseconds(100), 0.5);
  for (int i = 0; i < 200; ++i) {
    const auto delay = backoff.next().count();
    EXPECT_GE(delay, 50);
    EXPECT_LE(delay, 100);
  }
}

TEST(ReconnectBackoff, ACapBelowTheFirstDelayIsRaisedToIt) {
  // With the cap raised to 500, the first delay is also the largest.
  ReconnectBackoff backoff(milliseconds(500), milliseconds(10), 0.0);
  EXPECT_EQ(delays(backoff, 3), (std::vector<long>{500, 500, 500}));
}

}  // namespace
}  // namespace veltra
