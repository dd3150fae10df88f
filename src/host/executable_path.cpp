/*
 * Asks the kernel for the program's own path and falls back to the bare command name on failure.
 */
#include "host/executable_path.h"

#include <filesystem>
#include <system_error>

namespace veltra {

std::string runningExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !path.is_absolute()) return "veltra";
  return path.string();
}

}  // namespace veltra
