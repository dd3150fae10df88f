#pragma once

#include <cstdint>

namespace veltra::bench {

// Resident memory of this process, read from /proc/self/status (Linux).
// Both return 0 where the figure is unavailable.
std::int64_t residentBytes();      // VmRSS
std::int64_t peakResidentBytes();  // VmHWM

// Returns freed heap memory to the system, then starts a new peak from the
// current resident size (writes 5 to /proc/self/clear_refs); false where the
// kernel does not allow it.
bool resetPeakResident();

}  // namespace veltra::bench
