// The update ops of an engine built without an update endpoint: the page is
// told updates are not configured, a check is refused with that reason, an
// install without a checked offer is refused, and no restart is offered.
#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using UpdateOpsTest = OpClientTest;

TEST_F(UpdateOpsTest, WithoutAnEndpointUpdatesAreNotConfigured) {
  EXPECT_EQ(ok("app.info")["updates"], false);
  EXPECT_EQ(refusal("updates.check"), "updates are not configured");
  EXPECT_EQ(refusal("updates.install", {{"handle", "anything"}}), "no pending update — run checkForUpdate first");
  EXPECT_EQ(refusal("app.relaunch"), "relaunch is not available");
}

}  // namespace
}  // namespace veltra::testing
