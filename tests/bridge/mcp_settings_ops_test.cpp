/*
 * Checks the helpers that turn the current MCP settings into a JSON patch, and the one that
 * renders a client configuration. Each case builds its settings with withMcp, calls one helper and
 * compares the JSON or text that comes back, so no store or server takes part.
 */
#include "bridge/mcp_settings_ops.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

// Fills the requested length with 'k', so a generated token is easy to tell from a stored one and
// its size shows what the helper asked for.
const IdGenerator kFixedId = [](std::size_t length) { return std::string(length, 'k'); };

WorkspaceSettings withMcp(bool enabled, const std::string& token) {
  auto settings = WorkspaceSettings::defaults();
  settings.mcp = {{"enabled", enabled}, {"port", 8765}, {"token", token}};
  return settings;
}

TEST(McpSettingsOps, EnablingMakesATokenOnceAndKeepsIt) {
  EXPECT_EQ(mcpTogglePatch(withMcp(false, ""), kFixedId),
            (nlohmann::json{{"enabled", true}, {"token", std::string(32, 'k')}}));
  EXPECT_EQ(mcpTogglePatch(withMcp(true, "abc"), kFixedId),
            (nlohmann::json{{"enabled", false}, {"token", "abc"}}));
  // A stored token survives being switched on again; a run of 'k' here would mean that clients
  // already configured had lost access.
  EXPECT_EQ(mcpTogglePatch(withMcp(false, "abc"), kFixedId)["token"], "abc");
  // Even an empty generator has to yield a 32-character token.
  EXPECT_EQ(mcpTogglePatch(withMcp(false, ""), {})["token"].get<std::string>().size(), 32U);
}

TEST(McpSettingsOps, PortAndTokenAreLockedWhileEnabled) {
  EXPECT_FALSE(mcpRegenerateTokenPatch(withMcp(true, "abc"), kFixedId));
  EXPECT_FALSE(mcpPortPatch(withMcp(true, "abc"), 9000));
  EXPECT_EQ(mcpRegenerateTokenPatch(withMcp(false, "abc"), kFixedId),
            (nlohmann::json{{"token", std::string(32, 'k')}}));
  struct Case {
    nlohmann::json entered;
    int stored;
  };
  // Unusable input gives 8765, the port withMcp stored: 12.5 is not cut to 12, and 70000 does not
  // wrap to 4464.
  for (const auto& c : std::vector<Case>{
           {9000, 9000}, {0, 8765}, {nullptr, 8765}, {"", 8765}, {70000, 8765}, {12.5, 8765}}) {
    EXPECT_EQ(mcpPortPatch(withMcp(false, ""), c.entered), (nlohmann::json{{"port", c.stored}}))
        << c.entered;
  }
}

TEST(McpSettingsOps, ClientConfigNamesThisProgramAndTheEnvironment) {
  // The port is quoted because environment values are strings, and an empty token is shown as a
  // placeholder.
  EXPECT_EQ(mcpClientConfig(8765, "", "/opt/veltra/veltra"),
            "{\n"
            "  \"mcpServers\": {\n"
            "    \"veltra\": {\n"
            "      \"command\": \"/opt/veltra/veltra\",\n"
            "      \"args\": [\n"
            "        \"mcp\"\n"
            "      ],\n"
            "      \"env\": {\n"
            "        \"VELTRA_MCP_PORT\": \"8765\",\n"
            "        \"VELTRA_MCP_TOKEN\": \"<token>\"\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}");
}

}  // namespace
}  // namespace veltra
