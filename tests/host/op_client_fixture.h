#pragma once

// A whole engine with one connected channel client, for tests of ops: `ok`
// expects the op to succeed and answers its result, `refusal` expects it to
// fail and answers the error message.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "channel_client.h"
#include "engine_harness.h"

namespace veltra::testing {

class OpClientTest : public ::testing::Test {
 protected:
  OpClientTest() : client_(engine_.port()) {
    EXPECT_EQ(client_.connect(std::string("/ipc?token=") + EngineHarness::kToken), 101u);
  }

  // The reply to one request; state events that arrive before it go to `events_`.
  nlohmann::json call(const std::string& op, nlohmann::json args = nlohmann::json::object()) {
    const int id = nextId_++;
    client_.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    return client_.readReply(id, &events_);
  }
  nlohmann::json ok(const std::string& op, nlohmann::json args = nlohmann::json::object()) {
    nlohmann::json reply = call(op, std::move(args));
    EXPECT_TRUE(reply.value("ok", false)) << op << ": " << reply.dump();
    return reply["result"];
  }
  std::string refusal(const std::string& op, nlohmann::json args = nlohmann::json::object()) {
    nlohmann::json reply = call(op, std::move(args));
    EXPECT_FALSE(reply.value("ok", true)) << op << ": " << reply.dump();
    return reply.value("error", "");
  }

  EngineHarness engine_;
  WsClient client_;
  std::vector<nlohmann::json> events_;
  int nextId_ = 1;
};

}  // namespace veltra::testing
