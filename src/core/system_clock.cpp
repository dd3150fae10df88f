/*
 * Reads the system's wall clock as whole milliseconds since the Unix epoch.
 */
#include "core/system_clock.h"

namespace veltra {

Millis SystemClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace veltra
