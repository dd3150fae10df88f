#pragma once

#include <string>

namespace veltra {

// The absolute path of the program now running (the link /proc/self/exe
// resolved), so that other programs can be told how to launch it again.
// "veltra" (found through PATH) when the system does not say.
std::string runningExecutablePath();

}  // namespace veltra
