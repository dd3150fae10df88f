#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "bridge/bridge_client.h"
#include "bridge/mcp_stdio_adapter.h"
#include "host/bridge_commands.h"

namespace veltra {

namespace {

constexpr std::uint16_t kDefaultBridgePort = 8765;

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

int runMcpCommand() {
  std::uint16_t port = kDefaultBridgePort;
  if (const auto text = environmentValue("VELTRA_MCP_PORT")) {
    char* end = nullptr;
    const long parsed = std::strtol(text->c_str(), &end, 10);
    if (*end != '\0' || parsed < 1 || parsed > 65535) {
      std::cerr << "veltra mcp: VELTRA_MCP_PORT is not a port number: " << *text << "\n";
      return 2;
    }
    port = static_cast<std::uint16_t>(parsed);
  }
  const auto token = environmentValue("VELTRA_MCP_TOKEN");
  if (!token) std::cerr << "[mcp] VELTRA_MCP_TOKEN is not set; the bridge will refuse calls\n";
  McpStdioAdapter adapter([port](const BridgeCall& call) { return callBridge(port, call); }, token,
                          "127.0.0.1:" + std::to_string(port));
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
