#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"
#include "core/clock.h"

namespace veltra {

class McpServer;

// Written by a running engine into its data directory so that a second
// `veltra` process (tool, settings) reaches it instead of opening the
// database twice. Mode 0600: only the same user can read the secret.
// The command line waits this long for a long request (see isLongCommand).
inline constexpr std::chrono::minutes kLongCommandWait{10};

inline constexpr const char* kRuntimeFileName = "veltra.runtime.json";

struct RuntimeEndpoint {
  std::uint16_t port = 0;
  std::string secret;
};

// The endpoint described in `dataDir`, or nullopt when there is none or it
// is not readable as one.
std::optional<RuntimeEndpoint> readRuntimeFile(const std::filesystem::path& dataDir);

// A private loopback listener (random port, random secret) that runs
// command-line requests on the engine thread through `run`, announced by the
// runtime file for as long as this object lives.
class EngineControl {
 public:
  // Runs one request on the engine thread and calls `reply` (maybe later).
  using Reply = std::function<void(const ToolResult& result)>;
  using Runner =
      std::function<void(const std::string& name, const nlohmann::json& args, Reply reply)>;

  EngineControl(std::filesystem::path dataDir, Executor engine, Runner run);
  ~EngineControl();  // stops listening and removes the runtime file
  EngineControl(const EngineControl&) = delete;
  EngineControl& operator=(const EngineControl&) = delete;

  // Starts listening and writes the runtime file. Returns the error text.
  std::optional<std::string> start();
  // Stops listening and removes the runtime file; requests not yet run are
  // dropped.
  void stop();

 private:
  std::filesystem::path dataDir_;
  Executor engine_;
  Runner run_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<McpServer> server_;
  bool wroteFile_ = false;
};

}  // namespace veltra
