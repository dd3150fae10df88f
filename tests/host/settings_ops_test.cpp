// The channel's setters share the settings table of the command line: a zone
// alias is stored under its listed name instead of answering ok and changing
// nothing, and a value the table refuses is an error to the page.
#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

class SettingsOpsTest : public OpClientTest {
 protected:
  json settings() { return ok("query.snapshot", json::object())["settings"]; }
};

TEST_F(SettingsOpsTest, RefusedSettingsAreErrorsAndChangeNothing) {
  const json before = settings();
  const std::pair<std::string, json> refused[] = {
      {"setTimezone", {{"timezone", "Mars/Olympus"}}},
      {"setTheme", {{"theme", "neon"}}},
      {"setOnboardingDone", {{"tour", "expert"}}},
      {"setShowTaskContext", {{"show", "yes"}}},
      {"setMcpSettings", {{"partial", {{"port", 70000}}}}},
      {"setMcpSettings", {{"partial", {{"token", "a"}}}}},
      {"setMcpSettings", {{"partial", {{"enabled", "yes"}}}}},
  };
  for (const auto& [op, args] : refused) {
    EXPECT_NE(refusal(op, args).find("invalid argument"), std::string::npos) << op << " " << args.dump();
  }
  EXPECT_EQ(settings(), before);
}

TEST_F(SettingsOpsTest, AZoneAliasIsStoredUnderItsListedName) {
  ok("setTimezone", {{"timezone", "US/Eastern"}});
  EXPECT_EQ(settings()["timezone"], "America/New_York");
  ok("setOnboardingDone", {{"tour", "advanced"}});
  EXPECT_EQ(settings()["onboardingAdvancedDone"], true);
  EXPECT_EQ(settings()["onboardingBasicDone"], false);
}

}  // namespace
}  // namespace veltra::testing
