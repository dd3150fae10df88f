/*
 * Carries protocol messages between stdin and stdout and the assistant bridge on a local port.
 * runMcpCommand() settles the port first, asking a running engine through runningBridgePort(),
 * then lets the adapter pass its calls to callProvenBridge() until runMcpStdio() returns. stdout
 * belongs to the protocol, so warnings and errors go to stderr.
 */
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "bridge/bridge_client.h"
#include "bridge/mcp_stdio_adapter.h"
#include "core/build_info.h"
#include "bridge/engine_commands.h"
#include "host/bridge_commands.h"
#include "host/data_directory.h"
#include "host/engine_control.h"

namespace veltra {

namespace {

constexpr std::uint16_t kDefaultBridgePort = 8765;

// A variable set to nothing counts as unset, so an empty port keeps the default instead of failing
// the number check.
std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The port of the bridge that the engine running on this user's data
// directory has open, learnt through its private runtime file (readable by
// this user only); nullopt when no engine runs there or its bridge is off.
std::optional<std::uint16_t> runningBridgePort() {
  // No directory is passed in, as this command has no option for one; the environment and the app
  // identifier decide.
  const auto dataDir = resolveDataDirectory(std::nullopt, processEnvironment(),
                                             std::string(build_info::appIdentifier()));
  if (!dataDir) return std::nullopt;
  const auto control = readRuntimeFile(*dataDir);
  if (!control) return std::nullopt;
  const nlohmann::json body = {{"name", kBridgeEndpointCommand}, {"args", nlohmann::json::object()}};
  const auto reply = callProvenBridge(
      control->port, {"POST", "/mcp/tool", control->secret, body.dump(), std::chrono::seconds(5), {}});
  const auto* answer = std::get_if<HttpReply>(&reply);
  if (!answer || answer->status != 200) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which is no object and so leaves at the
  // next line.
  const auto json = nlohmann::json::parse(answer->body, nullptr, false);
  if (!json.is_object() || json.value("ok", false) != true) return std::nullopt;
  const auto& result = json["result"];
  if (!result.is_object() || result.value("enabled", false) != true || !result["port"].is_number_unsigned()) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(result["port"].get<unsigned>());
}

int runMcpCommand() {
  std::uint16_t port = kDefaultBridgePort;
  if (const auto text = environmentValue("VELTRA_MCP_PORT")) {
    char* end = nullptr;
    const long parsed = std::strtol(text->c_str(), &end, 10);
    // `8765x` stops at the x and `70000` is out of range. The check comes before the engine is
    // asked, so both end with code 2 whether or not one is running.
    if (*end != '\0' || parsed < 1 || parsed > 65535) {
      std::cerr << "veltra mcp: VELTRA_MCP_PORT is not a port number: " << *text << "\n";
      return 2;
    }
    port = static_cast<std::uint16_t>(parsed);
  }
  // The running engine knows best where its bridge is.
  if (const auto running = runningBridgePort()) port = *running;
  const auto token = environmentValue("VELTRA_MCP_TOKEN");
  if (!token) std::cerr << "[mcp] VELTRA_MCP_TOKEN is not set; the bridge will refuse calls\n";
  // The port is copied into the callback, so it has to be final by now.
  McpStdioAdapter adapter([port](const BridgeCall& call) { return callProvenBridge(port, call); },
                          token, "127.0.0.1:" + std::to_string(port));
  std::ios::sync_with_stdio(false);
  runMcpStdio(std::cin, std::cout, adapter);
  return 0;
}

}  // namespace

void registerMcpCommand(CLI::App& app, CommandAction& action) {
  auto* command = app.add_subcommand(
      "mcp", "Speak the Model Context Protocol on stdio and reach the assistant bridge "
             "(VELTRA_MCP_PORT, VELTRA_MCP_TOKEN)");
  command->callback([&action] { action = [] { return runMcpCommand(); }; });
}

}  // namespace veltra
