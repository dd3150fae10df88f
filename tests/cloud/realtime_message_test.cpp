// The channel protocol's frames: what the client sends is what the service
// reads, and nothing the service (or anything else) sends can break decoding.
#include "cloud/realtime_message.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

using nlohmann::json;

TEST(RealtimeMessage, EncodesEveryFieldWithAbsentRefsAsNull) {
  const RealtimeMessage heartbeat{"phoenix", "heartbeat", json::object(), "7", std::nullopt};
  EXPECT_EQ(json::parse(encodeRealtimeMessage(heartbeat)),
            json::parse(R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"7","join_ref":null})"));

  const RealtimeMessage token{"realtime:sync:u", "access_token", {{"access_token", "T"}}, "9", "3"};
  EXPECT_EQ(json::parse(encodeRealtimeMessage(token)),
            json::parse(R"({"topic":"realtime:sync:u","event":"access_token","payload":{"access_token":"T"},
                            "ref":"9","join_ref":"3"})"));
}

TEST(RealtimeMessage, EncodingReplacesTextThatIsNotUtf8InsteadOfThrowing) {
  const RealtimeMessage message{"t", "e", {{"text", std::string("a\xff")}}, std::nullopt, std::nullopt};
  const auto decoded = decodeRealtimeMessage(encodeRealtimeMessage(message));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->payload["text"], "a\xEF\xBF\xBD");
}

TEST(RealtimeMessage, DecodesWhatEncodingProduces) {
  const RealtimeMessage original{"realtime:sync:u", "phx_join", {{"a", 1}}, "1", "1"};
  const auto decoded = decodeRealtimeMessage(encodeRealtimeMessage(original));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->topic, original.topic);
  EXPECT_EQ(decoded->event, original.event);
  EXPECT_EQ(decoded->payload, original.payload);
  EXPECT_EQ(decoded->ref, original.ref);
  EXPECT_EQ(decoded->joinRef, original.joinRef);
}

TEST(RealtimeMessage, DecodingAcceptsNumericRefsAndMissingPayloads) {
  const auto numeric = decodeRealtimeMessage(R"({"topic":"phoenix","event":"phx_reply","ref":12,"join_ref":null})");
  ASSERT_TRUE(numeric.has_value());
  EXPECT_EQ(numeric->ref, "12");
  EXPECT_FALSE(numeric->joinRef.has_value());
  EXPECT_EQ(numeric->payload, json::object());
}

TEST(RealtimeMessage, DecodingRefusesMalformedFrames) {
  const char* malformed[] = {
      "",
      "{",
      "null",
      "[]",
      R"(["1","2","realtime:x","phx_reply",{}])",  // the 2.0.0 array form is not spoken here
      R"("text")",
      R"({"event":"phx_reply","payload":{}})",
      R"({"topic":"t","payload":{}})",
      R"({"topic":5,"event":"e"})",
      R"({"topic":"t","event":["e"]})",
      R"({"topic":"t","event":"e","payload":"text"})",
      R"({"topic":"t","event":"e","payload":[1]})",
      R"({"topic":"t","event":"e","ref":{"n":1}})",
      R"({"topic":"t","event":"e","join_ref":1.5})",
      "{\"topic\":\"t\",\"event\":\"e\"}trailing",
  };
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decodeRealtimeMessage(text).has_value());
  }
}

TEST(RealtimeMessage, JoinPayloadCarriesTheChangesConfigurationAndTheToken) {
  const auto payload = realtimeJoinPayload(
      {{"public", "tasks", "user_id=eq.u1", "*"}, {"public", "folders", "", "INSERT"}}, "TOKEN");
  EXPECT_EQ(payload["access_token"], "TOKEN");
  EXPECT_EQ(payload["config"]["postgres_changes"], json::parse(R"([
      {"event":"*","schema":"public","table":"tasks","filter":"user_id=eq.u1"},
      {"event":"INSERT","schema":"public","table":"folders"}])"));
  EXPECT_EQ(payload["config"]["private"], false);
}

TEST(RealtimeMessage, RepliesCarryTheirStatusAndTheServicesReason) {
  const struct {
    const char* payload;
    bool decoded;
    bool ok;
    const char* reason;
  } cases[] = {
      {R"({"status":"ok","response":{"postgres_changes":[]}})", true, true, ""},
      {R"({"status":"error","response":{"reason":"Invalid JWT"}})", true, false, "Invalid JWT"},
      {R"({"status":"error"})", true, false, "error"},
      {R"({"status":"timeout","response":{"reason":7}})", true, false, "timeout"},
      {R"({"response":{}})", false, false, ""},
      {R"({"status":3})", false, false, ""},
      {R"([1])", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto reply = decodeRealtimeReply(json::parse(c.payload));
    ASSERT_EQ(reply.has_value(), c.decoded);
    if (!reply) continue;
    EXPECT_EQ(reply->ok, c.ok);
    EXPECT_EQ(reply->reason, c.reason);
  }
}

TEST(RealtimeMessage, SystemMessagesReportOnlyErrors) {
  EXPECT_EQ(decodeRealtimeSystemError(json::parse(R"({"status":"error","message":"Token has expired"})")),
            "Token has expired");
  EXPECT_EQ(decodeRealtimeSystemError(json::parse(R"({"status":"error","message":5})")), "channel error");
  EXPECT_FALSE(decodeRealtimeSystemError(json::parse(R"({"status":"ok","message":"Subscribed"})")).has_value());
  EXPECT_FALSE(decodeRealtimeSystemError(json::parse("[]")).has_value());
}

TEST(RealtimeMessage, ChangesCarryTableTypeAndBothRecords) {
  const auto change = decodeRealtimeChange(json::parse(R"({"ids":[3],"data":{
      "schema":"public","table":"tasks","commit_timestamp":"2026-01-01T00:00:00Z","type":"UPDATE",
      "columns":[{"name":"id","type":"text"}],"record":{"id":"t1","text":"Buy milk"},
      "old_record":{"id":"t1"},"errors":null}})"));
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(change->schema, "public");
  EXPECT_EQ(change->table, "tasks");
  EXPECT_EQ(change->type, "UPDATE");
  EXPECT_EQ(change->record, json::parse(R"({"id":"t1","text":"Buy milk"})"));
  EXPECT_EQ(change->oldRecord, json::parse(R"({"id":"t1"})"));

  const auto deleted = decodeRealtimeChange(
      json::parse(R"({"data":{"table":"folders","type":"DELETE","record":null,"old_record":{"id":"f"}}})"));
  ASSERT_TRUE(deleted.has_value());
  EXPECT_EQ(deleted->record, json::object());
  EXPECT_EQ(deleted->oldRecord["id"], "f");
}

TEST(RealtimeMessage, ChangesWithoutATableOrAKnownTypeAreRefused) {
  const char* refused[] = {
      R"({})",
      R"({"data":"x"})",
      R"({"data":{"type":"INSERT","record":{}}})",
      R"({"data":{"table":"tasks","type":"TRUNCATE"}})",
      R"({"data":{"table":"tasks","type":"insert"}})",
      R"({"data":{"table":7,"type":"INSERT"}})",
  };
  for (const char* payload : refused) {
    SCOPED_TRACE(payload);
    EXPECT_FALSE(decodeRealtimeChange(json::parse(payload)).has_value());
  }
}

}  // namespace
}  // namespace veltra
