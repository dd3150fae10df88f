// The one settings table every door applies settings through: wrong types and
// values are refused with a reason and change nothing.
#include "bridge/setting_commands.h"

#include <gtest/gtest.h>

#include "core/store_harness.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

// GoogleTest builds a new fixture for each test, so every test starts from its own freshly
// hydrated store and no setting leaks from one to the next.
class SettingCommandsTest : public ::testing::Test {
 protected:
  SettingCommandsTest() { harness_.hydrate(); }
  const WorkspaceSettings& settings() { return harness_.state().settings; }
  StoreHarness harness_;
};

TEST_F(SettingCommandsTest, RefusedValuesAreErrorsAndChangeNothing) {
  struct Case {
    const char* name;
    json value;
    const char* error;
  };
  // Messages are compared in full, so their wording is part of what callers can rely on. The port
  // rows cover a wrong type, a value above the range, one below it and a fraction, all with the
  // same message. The row pairing port 9000 with a short token shows that one bad field refuses
  // the whole patch.
  const Case cases[] = {
      {"theme", "neon", "invalid theme: expected system, dark or light"},
      {"theme", 1, "invalid theme: expected system, dark or light"},
      {"timezone", "Mars/Olympus", "invalid timezone: unknown time zone Mars/Olympus"},
      {"timezone", false, "invalid timezone: expected a string"},
      {"showTaskContext", "yes", "invalid showTaskContext: expected true or false"},
      {"onboardingBasicDone", false, "invalid onboardingBasicDone: expected true (a finished tour stays finished)"},
      {"colors", "red", "invalid colors: expected an object"},
      {"mcp", {{"enabled", "yes"}}, "invalid mcp: enabled must be true or false"},
      {"mcp", {{"port", "abc"}}, "invalid mcp: port must be a whole number from 1024 to 65535"},
      {"mcp", {{"port", 70000}}, "invalid mcp: port must be a whole number from 1024 to 65535"},
      {"mcp", {{"port", 80}}, "invalid mcp: port must be a whole number from 1024 to 65535"},
      {"mcp", {{"port", 9000.5}}, "invalid mcp: port must be a whole number from 1024 to 65535"},
      {"mcp", {{"token", "a"}}, "invalid mcp: token must be at least 32 characters"},
      {"mcp", {{"token", 7}}, "invalid mcp: token must be a string"},
      {"mcp", {{"host", "0.0.0.0"}}, "invalid mcp: unknown field host (expected enabled, port or token)"},
      {"mcp", {{"port", 9000}, {"token", "short"}}, "invalid mcp: token must be at least 32 characters"},
      {"wallpaper", "x", "unknown setting: wallpaper"},
  };
  // A copy, not a reference, since settings() shows the live state and would otherwise be compared
  // with itself.
  const WorkspaceSettings before = settings();
  for (const Case& c : cases) {
    const ToolResult result = setSetting(harness_.store(), c.name, c.value);
    EXPECT_FALSE(result.ok) << c.name << " " << c.value.dump();
    EXPECT_EQ(result.error, c.error) << c.name << " " << c.value.dump();
  }
  // Checked once after the loop, which is enough because a value stored by an earlier row would
  // still be there. For mcp this also proves that the valid port 9000 was not kept when its token
  // was refused.
  EXPECT_EQ(settings().theme, before.theme);
  EXPECT_EQ(settings().timezone, before.timezone);
  EXPECT_EQ(settings().mcp, before.mcp);
  EXPECT_EQ(settings().onboardingBasicDone, before.onboardingBasicDone);
}

TEST_F(SettingCommandsTest, AZoneAliasIsStoredUnderItsListedName) {
  // An old name is accepted, but both the result and the stored setting carry the listed one, so
  // later readers see a single spelling per zone.
  const ToolResult result = setSetting(harness_.store(), "timezone", "US/Eastern");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.result, "America/New_York");
  EXPECT_EQ(settings().timezone, "America/New_York");
}

TEST_F(SettingCommandsTest, EnablingTheBridgeWithoutATokenMakesOne) {
  // An empty token is not refused as too short when enabling; it is replaced by a generated one of
  // 32 characters, the minimum length.
  const ToolResult result = setSetting(harness_.store(), "mcp", {{"enabled", true}, {"token", ""}});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(settings().mcpEnabled());
  EXPECT_EQ(settings().mcpToken().size(), 32U);
  // Forty characters pass the minimum and are stored unchanged. The bridge is enabled at this
  // point, so setSetting accepts a new port and token in a state where mcpPortPatch and
  // mcpRegenerateTokenPatch give no patch.
  const std::string token(40, 'x');
  ASSERT_TRUE(setSetting(harness_.store(), "mcp", {{"token", token}, {"port", 9100}}).ok);
  EXPECT_EQ(settings().mcpToken(), token);
  EXPECT_EQ(settings().mcpPort(), 9100);
}

}  // namespace
}  // namespace veltra
