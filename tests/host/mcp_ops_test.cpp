// The assistant-bridge section over the channel: the switch, the locked port
// and token while enabled, the client configuration, and a token that is
// handed out on request but never broadcast with the workspace state.
#include <filesystem>

#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

class McpOpsTest : public OpClientTest {
 protected:
  // Takes the connect event off the socket before any op runs. Otherwise the first call would put
  // it into events_, where the last test expects patches, while this event carries a full
  // snapshot.
  McpOpsTest() { connectEvent_ = client_.read(); }

  json access() { return ok("query.mcpAccess"); }

  json connectEvent_;
};

TEST_F(McpOpsTest, EnablingMakesATokenOnceAndDisablingKeepsIt) {
  json before = access();
  EXPECT_EQ(before["enabled"], false);
  EXPECT_EQ(before["port"], 8765);
  EXPECT_EQ(before["token"], "");

  ok("mcp.toggle");
  const json enabled = access();
  EXPECT_EQ(enabled["enabled"], true);
  const std::string token = enabled["token"];
  // Thirty-two characters from a 64-character alphabet carry at most 192 bits. None of these
  // characters needs escaping in JSON or in a URL.
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_EQ(engine_.onEngine([this] { return engine_.store().state().settings.mcpToken(); }), token);

  ok("mcp.toggle");
  EXPECT_EQ(access()["enabled"], false);
  // The token outlives disabling, so a client configured earlier still matches after the bridge is
  // enabled again.
  EXPECT_EQ(access()["token"], token);
  ok("mcp.toggle");
  EXPECT_EQ(access()["token"], token) << "enabling again reuses the token";
}

TEST_F(McpOpsTest, PortAndTokenAreRefusedWhileEnabledAndChangeWhileDisabled) {
  ok("mcp.toggle");
  const std::string token = access()["token"];

  // Both ops share one refusal message. Reading port and token again after the loop shows that the
  // refused calls changed nothing.
  for (const auto& [op, args] : std::vector<std::pair<std::string, json>>{
           {"mcp.setPort", {{"port", 9100}}}, {"mcp.regenerateToken", json::object()}}) {
    const json refused = call(op, args);
    EXPECT_FALSE(refused["ok"]) << op;
    EXPECT_EQ(refused["error"], "the assistant bridge is enabled: disable it first") << op;
  }
  EXPECT_EQ(access()["port"], 8765);
  EXPECT_EQ(access()["token"], token);

  ok("mcp.toggle");
  ok("mcp.regenerateToken");
  const std::string renewed = access()["token"];
  EXPECT_EQ(renewed.size(), 32u);
  EXPECT_NE(renewed, token);

  struct Case {
    json entered;
    int stored;
  };
  // Each pair is the entered value and the port stored for it. The op succeeds for all of them:
  // 65536 is one above the highest port, and "9200" is text rather than a number, so both end at
  // the default. The 9100 row comes first so that the null row has to replace a stored port.
  for (const Case& c : std::vector<Case>{{9100, 9100}, {nullptr, 8765}, {0, 8765}, {65536, 8765}, {"9200", 8765}}) {
    ok("mcp.setPort", {{"port", c.entered}});
    EXPECT_EQ(access()["port"], c.stored) << c.entered;
  }
  // A port other than the default is stored first, so the call without a port must really write
  // 8765 rather than leave the setting alone.
  ok("mcp.setPort", {{"port", 40000}});
  ok("mcp.setPort", json::object());
  EXPECT_EQ(access()["port"], 8765) << "an empty field stores the default port";
}

TEST_F(McpOpsTest, ClientConfigLaunchesThisProgramWithPortAndToken) {
  // The configuration arrives as a string holding JSON, ready to be copied, and so needs its own
  // parse.
  json config = json::parse(access()["clientConfig"].get<std::string>());
  const json& server = config["mcpServers"]["veltra"];
  const std::filesystem::path command = server["command"].get<std::string>();
  EXPECT_TRUE(command.is_absolute()) << command;
  // Compares file identity rather than path text. On Linux /proc/self/exe leads to the running
  // executable, which here is the test program, as the engine runs inside it.
  EXPECT_TRUE(std::filesystem::equivalent(command, "/proc/self/exe")) << command;
  EXPECT_EQ(server["args"], json::array({"mcp"}));
  // Before a token exists the configuration shows a placeholder. The port is text because
  // environment values are strings.
  EXPECT_EQ(server["env"], (json{{"VELTRA_MCP_PORT", "8765"}, {"VELTRA_MCP_TOKEN", "<token>"}}));

  // The port has to be set before the toggle, since it is refused once the bridge is enabled.
  ok("mcp.setPort", {{"port", 9321}});
  ok("mcp.toggle");
  const json current = access();
  config = json::parse(current["clientConfig"].get<std::string>());
  EXPECT_EQ(config["mcpServers"]["veltra"]["env"],
            (json{{"VELTRA_MCP_PORT", "9321"}, {"VELTRA_MCP_TOKEN", current["token"]}}));
  // Checks the raw string, because parsing would lose the indentation.
  EXPECT_NE(current["clientConfig"].get<std::string>().find("\n  \"mcpServers\": {"), std::string::npos)
      << "indented by two spaces";
}

TEST_F(McpOpsTest, StateEventsSayWhetherATokenExistsButNeverCarryIt) {
  // Comparing the whole object means an extra field, such as the token itself, would fail here
  // too.
  EXPECT_EQ(connectEvent_["snapshot"]["settings"]["mcp"],
            (json{{"enabled", false}, {"port", 8765}, {"hasToken", false}}));

  // On, then off, then a new token: regenerating is refused while enabled, so the second toggle is
  // needed. Each step changes the settings, which explains the minimum of three events below.
  ok("mcp.toggle");
  ok("mcp.toggle");
  ok("mcp.regenerateToken");
  const std::string token = access()["token"];
  // This reply also matters for the events: those arriving before it are collected into events_
  // while the call waits.
  const json snapshot = ok("query.snapshot");

  // Fatal, because an empty list would let the loop pass without checking anything and would make
  // back() invalid.
  ASSERT_GE(events_.size(), 3u) << "every change is announced";
  for (const json& event : events_) {
    // The text search looks for the latest token. The field check below it also covers events sent
    // while the earlier token was stored.
    EXPECT_EQ(event.dump().find(token), std::string::npos);
    EXPECT_FALSE(event["patch"]["settings"]["mcp"].contains("token"));
  }
  EXPECT_EQ(events_.back()["patch"]["settings"]["mcp"]["hasToken"], true)
      << "a new token is announced as a settings change";
  EXPECT_EQ(snapshot.dump().find(token), std::string::npos);
  EXPECT_EQ(snapshot["settings"]["mcp"]["hasToken"], true);
}

}  // namespace
}  // namespace veltra::testing
