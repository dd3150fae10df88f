#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/entities.h"
#include "core/generate_id.h"

namespace veltra {

// The settings screen's assistant-bridge actions, as patches for
// `setMcpSettings`. Tokens are 32 random URL-safe characters.

inline constexpr std::size_t kMcpTokenLength = 32;
inline constexpr int kDefaultMcpPort = 8765;
// Ports the bridge may use: ones a user's program can listen on.
inline constexpr int kMinMcpPort = 1024;
inline constexpr int kMaxMcpPort = 65535;

// The switch: `enabled` flipped, with the current token, or a new one when
// there is none yet.
nlohmann::json mcpTogglePatch(const WorkspaceSettings& settings, const IdGenerator& makeId);

// A new token; nullopt while the bridge is enabled (port and token are
// locked then, so a running bridge never changes under the assistant).
std::optional<nlohmann::json> mcpRegenerateTokenPatch(const WorkspaceSettings& settings,
                                                      const IdGenerator& makeId);

// The port field: the entered number when it is a whole number from 1024 to
// 65535, else the default port. nullopt while the bridge is enabled.
std::optional<nlohmann::json> mcpPortPatch(const WorkspaceSettings& settings,
                                           const nlohmann::json& entered);

// The ready-made client configuration shown under the token: JSON indented
// by two spaces that launches `<executable> mcp` with VELTRA_MCP_PORT and
// VELTRA_MCP_TOKEN ("<token>" while there is none).
std::string mcpClientConfig(int port, const std::string& token, const std::string& executable);

}  // namespace veltra
