/*
 * Computes changes to the bridge settings without applying them: each patch function returns a
 * JSON object with just the fields to change, or nullopt when the change is not allowed. The token
 * and the port can be changed only while the bridge is disabled. mcpClientConfig builds the text a
 * client needs to connect.
 */
#include "bridge/mcp_settings_ops.h"

#include <cmath>

namespace veltra {

namespace {

std::string newToken(const IdGenerator& makeId) {
  return makeId ? makeId(kMcpTokenLength) : generateId(kMcpTokenLength);
}

}  // namespace

// An existing token is kept, so clients already configured with it go on working after a toggle.
nlohmann::json mcpTogglePatch(const WorkspaceSettings& settings, const IdGenerator& makeId) {
  const std::string token = settings.mcpToken();
  return {{"enabled", !settings.mcpEnabled()}, {"token", token.empty() ? newToken(makeId) : token}};
}

std::optional<nlohmann::json> mcpRegenerateTokenPatch(const WorkspaceSettings& settings,
                                                      const IdGenerator& makeId) {
  if (settings.mcpEnabled()) return std::nullopt;
  return nlohmann::json{{"token", newToken(makeId)}};
}

std::optional<nlohmann::json> mcpPortPatch(const WorkspaceSettings& settings,
                                           const nlohmann::json& entered) {
  if (settings.mcpEnabled()) return std::nullopt;
  int port = kDefaultMcpPort;
  if (entered.is_number()) {
    const double value = entered.get<double>();
    // Only whole numbers in range count: 8080.5 has floor 8080 and falls back to the default port,
    // as does the string "8080". Checking the range first keeps the cast to int from overflowing.
    if (value >= kMinMcpPort && value <= kMaxMcpPort && std::floor(value) == value) port = static_cast<int>(value);
  }
  return nlohmann::json{{"port", port}};
}

std::string mcpClientConfig(int port, const std::string& token, const std::string& executable) {
  // ordered_json prints the keys in the order they are added here.
  nlohmann::ordered_json server;
  server["command"] = executable;
  server["args"] = {"mcp"};
  server["env"] = {{"VELTRA_MCP_PORT", std::to_string(port)},
                   {"VELTRA_MCP_TOKEN", token.empty() ? std::string("<token>") : token}};
  nlohmann::ordered_json config;
  config["mcpServers"]["veltra"] = std::move(server);
  return config.dump(2);
}

}  // namespace veltra
