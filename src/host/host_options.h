#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltra {

// How to run the engine: where its data lives, where it listens and where
// the interface files come from.
struct HostOptions {
  std::optional<std::string> dataDir;  // else $VELTRA_DATA_DIR, else the per-user default
  std::uint16_t port = 0;              // 0: any free port
  std::optional<std::string> uiDir;    // serve the interface from disk (development)
  bool desktop = false;                // open the desktop window when a display is available
};

// Runs the engine until SIGINT/SIGTERM (or, in desktop mode, until the window
// closes): locks the data directory, opens storage, loads the workspace,
// serves the interface channel. Returns the process exit code.
int runHost(const HostOptions& options);

}  // namespace veltra
