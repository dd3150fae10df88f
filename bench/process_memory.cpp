#include "process_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>
#include <string_view>

namespace veltra::bench {

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::int64_t statusField(std::string_view name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
        line[name.size()] == ':') {
      return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
  }
  return 0;
}

}  // namespace

std::int64_t residentBytes() { return statusField("VmRSS"); }
std::int64_t peakResidentBytes() { return statusField("VmHWM"); }

bool resetPeakResident() {
  malloc_trim(0);  // hand freed heap back first, or it would count as resident
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return static_cast<bool>(clearRefs);
}

}  // namespace veltra::bench
