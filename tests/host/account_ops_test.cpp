// The account block's ops in a run without a backend key: the state says so,
// signing in and syncing say so, and bad arguments are refused before anything runs; the
// pages hear of each change of the account, and only of changes.
#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

using AccountOpsTest = OpClientTest;

TEST_F(AccountOpsTest, WithoutAKeyTheAccountIsAbsentAndSigningInSaysSo) {
  EXPECT_EQ(ok("account.status"), (json{{"configured", false},
                                        {"status", "signed-out"},
                                        {"userId", nullptr},
                                        {"email", nullptr},
                                        {"lastError", nullptr},
                                        {"awaitingConfirmation", false}}));
  const json refused = ok("account.signIn", {{"email", " a@example.com "}, {"password", "secret"}});
  EXPECT_EQ(refused["lastError"], "notConfigured");
  EXPECT_EQ(refused["status"], "signed-out");
  EXPECT_EQ(ok("account.clearError")["lastError"], nullptr);
  EXPECT_EQ(ok("account.signOut")["status"], "signed-out");

  EXPECT_NE(refusal("account.signUp", {{"email", "   "}, {"password", "secret"}}).find("must not be empty"),
            std::string::npos);
  EXPECT_FALSE(refusal("account.signIn", {{"email", "a@example.com"}}).empty());
}

TEST_F(AccountOpsTest, WithoutAKeyTheMirrorIsIdleAndSyncNowSaysWhyNot) {
  EXPECT_EQ(ok("sync.status"), (json{{"status", "idle"}, {"lastSyncedAt", nullptr}, {"lastError", nullptr}}));
  EXPECT_EQ(refusal("sync.now"), "cloud sync is not configured in this build");
}

TEST_F(AccountOpsTest, PagesHearOfEachChangeOfTheAccountBeforeTheReply) {
  const auto accountEvents = [this] {
    std::vector<json> found;
    for (const json& event : events_) {
      if (event.value("event", "") == "account") found.push_back(event["account"]);
    }
    events_.clear();
    return found;
  };
  ok("account.status");
  EXPECT_TRUE(accountEvents().empty());

  const json refused = ok("account.signIn", {{"email", "a@example.com"}, {"password", "secret"}});
  EXPECT_EQ(accountEvents(), std::vector<json>{refused});
  // The same refusal again changes nothing a page shows: no event.
  ok("account.signIn", {{"email", "a@example.com"}, {"password", "secret"}});
  EXPECT_TRUE(accountEvents().empty());
  const json cleared = ok("account.clearError");
  EXPECT_EQ(accountEvents(), std::vector<json>{cleared});
  ok("account.signOut");
  EXPECT_TRUE(accountEvents().empty());
}

}  // namespace
}  // namespace veltra::testing
