// The realtime client against a loopback server playing the service: it
// joins, delivers changes, keeps the socket alive, notices a dead one,
// reconnects and joins again with the newest token, and shrugs off garbage.
#include "cloud/realtime_client.h"

#include <gtest/gtest.h>

#include "cloud/realtime_fake_server.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FakeRealtimeServer;
using Received = FakeRealtimeServer::Received;

// What the client reported, filled from its thread.
struct Reports {
  // Guards both lists. The callbacks add to them on the client's thread while the test waits on
  // `changed`.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<RealtimeStatus, std::string>> statuses;
  std::vector<RealtimeChange> changes;

  // Callers hold `mutex`.
  int count(RealtimeStatus status) {
    return static_cast<int>(std::count_if(statuses.begin(), statuses.end(),
                                          [&](const auto& entry) { return entry.first == status; }));
  }
  // The detail of the first report of `status`.
  std::string firstDetail(RealtimeStatus status) {
    // Takes the lock itself, so it must not be called with `mutex` held: std::mutex is not
    // recursive.
    std::lock_guard lock(mutex);
    const auto found = std::find_if(statuses.begin(), statuses.end(),
                                    [&](const auto& entry) { return entry.first == status; });
    // The marker keeps "no such report" apart from a report with an empty detail.
    return found == statuses.end() ? "(not reported)" : found->second;
  }
  bool waitForStatus(RealtimeStatus status, int times = 1) {
    // Counts over the whole history, not from the moment of the call. Waiting for a second
    // Subscribed therefore includes the first one.
    return testing::waitUntil(mutex, changed, [&] { return count(status) >= times; });
  }
  bool waitForChanges(std::size_t number) {
    return testing::waitUntil(mutex, changed, [&] { return changes.size() >= number; });
  }
};

class RealtimeClientTest : public ::testing::Test {
 protected:
  // Starts a client with two subscriptions and short timers, so that timeouts and reconnects
  // happen within a test's patience. The test holds the client in a local variable, which is
  // destroyed before the fixture members its callbacks use.
  std::unique_ptr<RealtimeClient> start(std::string token = "TOKEN-1") {
    RealtimeOptions options;
    options.backendUrl = server_.url();
    options.apiKey = "PUBLIC-KEY";
    options.accessToken = std::move(token);
    options.channel = "sync:u1";
    options.subscriptions = {{"public", "tasks", "user_id=eq.u1", "*"}, {"public", "folders", "user_id=eq.u1", "*"}};
    // Read once, here: a test that wants another interval must set heartbeat_ before calling
    // start().
    options.heartbeatInterval = heartbeat_;
    options.joinTimeout = 300ms;
    options.connectTimeout = 2s;
    options.reconnectInitial = 5ms;
    options.reconnectCap = 20ms;
    return RealtimeClient::start(
        options,
        [this](RealtimeStatus status, const std::string& detail) {
          {
            // The lock is released before the notification, so a woken waiter does not run
            // straight into it.
            std::lock_guard lock(reports_.mutex);
            reports_.statuses.emplace_back(status, detail);
          }
          reports_.changed.notify_all();
        },
        [this](const RealtimeChange& change) {
          {
            std::lock_guard lock(reports_.mutex);
            reports_.changes.push_back(change);
          }
          reports_.changed.notify_all();
        });
  }

  // Picks the frames of one event, in the order they arrived. The is_object check comes first
  // because value() throws on any other JSON type.
  static std::vector<json> framesOf(const std::vector<Received>& received, const std::string& event) {
    std::vector<json> frames;
    for (const auto& entry : received) {
      if (entry.frame.is_object() && entry.frame.value("event", "") == event) frames.push_back(entry.frame);
    }
    return frames;
  }

  bool waitForFrames(const std::string& event, std::size_t number) {
    // The predicate sees everything received since the server started, so `number` is a total
    // across reconnects.
    return server_.waitFor([&](const auto& received, int) { return framesOf(received, event).size() >= number; });
  }

  // Builds a row change as the service would send it on the client's topic. The join ref is a
  // parameter because it decides whether the client accepts the frame.
  static std::string change(const std::string& joinRef, const std::string& type, const std::string& id) {
    return json{{"topic", "realtime:sync:u1"},
                {"event", "postgres_changes"},
                {"ref", nullptr},
                {"join_ref", joinRef},
                {"payload",
                 {{"ids", {1}},
                  {"data",
                   {{"schema", "public"},
                    {"table", "tasks"},
                    {"type", type},
                    {"record", {{"id", id}, {"text", "Buy milk"}}},
                    {"old_record", {{"id", id}}}}}}}}
        .dump();
  }

  // The ref of the newest join, or an empty string when none has arrived. Wait for Subscribed
  // first, so that the join is there to be found.
  std::string lastJoinRef() {
    const auto joins = framesOf(server_.received(), "phx_join");
    return joins.empty() ? std::string() : joins.back()["join_ref"].get<std::string>();
  }

  // Long by default, to keep heartbeats out of the tests that do not shorten it.
  std::chrono::milliseconds heartbeat_ = 10s;
  FakeRealtimeServer server_;
  Reports reports_;
};

TEST_F(RealtimeClientTest, JoinsTheChannelWithTheChangesConfigurationAndTheToken) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  EXPECT_EQ(reports_.statuses.front().first, RealtimeStatus::Connecting);
  // The http base url has gained the websocket path, with the key in its query.
  EXPECT_EQ(server_.targets().front(), "/realtime/v1/websocket?apikey=PUBLIC-KEY&vsn=1.0.0");

  const auto joins = framesOf(server_.received(), "phx_join");
  ASSERT_EQ(joins.size(), 1u);
  const json& join = joins.front();
  EXPECT_EQ(join["topic"], "realtime:sync:u1");
  // A join opens its own reference: its message ref is also the join_ref that later frames must
  // carry.
  EXPECT_EQ(join["ref"], join["join_ref"]);
  EXPECT_EQ(join["payload"]["access_token"], "TOKEN-1");
  // The arrays are compared in order, so the subscriptions must be sent in the order they were
  // given.
  EXPECT_EQ(join["payload"]["config"]["postgres_changes"], json::parse(R"([
      {"event":"*","schema":"public","table":"tasks","filter":"user_id=eq.u1"},
      {"event":"*","schema":"public","table":"folders","filter":"user_id=eq.u1"}])"));
  // Status messages never carry the key or a token.
  for (const auto& [status, detail] : reports_.statuses) {
    // The key is part of the socket's url, so a detail that quoted that url would fail here.
    EXPECT_EQ(detail.find("PUBLIC-KEY"), std::string::npos);
    EXPECT_EQ(detail.find("TOKEN"), std::string::npos);
  }
}

TEST_F(RealtimeClientTest, DeliversEachChangeOfTheJoinedChannel) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  const std::string joinRef = lastJoinRef();
  server_.push(change(joinRef, "INSERT", "t1"));
  // Another topic and an earlier join of this one are not this channel's.
  auto otherTopic = json::parse(change(joinRef, "UPDATE", "other"));
  otherTopic["topic"] = "realtime:other";
  server_.push(otherTopic.dump());
  server_.push(change("stale", "UPDATE", "stale"));
  // Sent last on the same connection: once it arrives, the two foreign frames before it have been
  // handled. That is what makes the exact count below meaningful.
  server_.push(change(joinRef, "DELETE", "t1"));
  ASSERT_TRUE(reports_.waitForChanges(2));

  // Taken only after waitForChanges, which locks the same mutex.
  std::lock_guard lock(reports_.mutex);
  ASSERT_EQ(reports_.changes.size(), 2u);
  EXPECT_EQ(reports_.changes[0].table, "tasks");
  EXPECT_EQ(reports_.changes[0].type, "INSERT");
  EXPECT_EQ(reports_.changes[0].record["text"], "Buy milk");
  EXPECT_EQ(reports_.changes[1].type, "DELETE");
  EXPECT_EQ(reports_.changes[1].oldRecord, json({{"id", "t1"}}));
}

TEST_F(RealtimeClientTest, SendsHeartbeatsOnThePhoenixTopic) {
  heartbeat_ = 20ms;
  const auto client = start();
  // Three, so that heartbeats are shown to repeat after an answer and not merely to be sent once.
  ASSERT_TRUE(waitForFrames("heartbeat", 3));
  for (const auto& beat : framesOf(server_.received(), "heartbeat")) {
    // Heartbeats belong to the socket, not to a channel, and use Phoenix's reserved topic.
    EXPECT_EQ(beat["topic"], "phoenix");
    EXPECT_EQ(beat["payload"], json::object());
    EXPECT_TRUE(beat["ref"].is_string());
  }
  // Answered heartbeats keep the one connection.
  EXPECT_TRUE(server_.waitFor([](const auto&, int connections) { return connections == 1; }, 0ms));
}

TEST_F(RealtimeClientTest, AnUnansweredHeartbeatCountsAsADeadSocketAndTheClientReconnects) {
  heartbeat_ = 20ms;
  // Set before the client starts, so that already its first heartbeat stays unanswered.
  server_.answerHeartbeats = false;
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::ChannelError));
  // Answers must resume, or each new socket would be given up in the same way.
  server_.answerHeartbeats = true;
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed, 2));
  EXPECT_EQ(reports_.firstDetail(RealtimeStatus::ChannelError), "heartbeat not answered");
}

TEST_F(RealtimeClientTest, ADroppedConnectionIsReopenedAndTheChannelJoinedAgain) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  server_.dropConnections();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed, 2));
  // Only the presence of an error is checked; its wording is left open.
  EXPECT_NE(reports_.firstDetail(RealtimeStatus::ChannelError), "(not reported)");

  // Changes of the new join arrive; the old join's do not.
  const auto joins = framesOf(server_.received(), "phx_join");
  ASSERT_EQ(joins.size(), 2u);
  // A fresh ref for each join is what lets the client tell late frames of the old join from new
  // ones.
  EXPECT_NE(joins[0]["join_ref"], joins[1]["join_ref"]);
  // The stale change goes first on purpose; the other order would let the test end before it was
  // looked at.
  server_.push(change(joins[0]["join_ref"], "INSERT", "old"));
  server_.push(change(joins[1]["join_ref"], "INSERT", "new"));
  ASSERT_TRUE(reports_.waitForChanges(1));
  // One connection delivers in order: the stale change came first and was dropped.
  std::lock_guard lock(reports_.mutex);
  ASSERT_EQ(reports_.changes.size(), 1u);
  EXPECT_EQ(reports_.changes.front().record["id"], "new");
}

TEST_F(RealtimeClientTest, ANewTokenIsSentOnTheChannelAndCarriedByTheNextJoin) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  client->setAccessToken("TOKEN-2");
  // On a joined channel the token goes out at once in a frame of its own, without a new join.
  ASSERT_TRUE(waitForFrames("access_token", 1));
  const auto update = framesOf(server_.received(), "access_token").front();
  EXPECT_EQ(update["topic"], "realtime:sync:u1");
  EXPECT_EQ(update["payload"], json({{"access_token", "TOKEN-2"}}));
  EXPECT_EQ(update["join_ref"], lastJoinRef());

  // Dropping the connection after the update shows that the client also kept the new token for
  // later joins.
  server_.dropConnections();
  ASSERT_TRUE(waitForFrames("phx_join", 2));
  EXPECT_EQ(framesOf(server_.received(), "phx_join").back()["payload"]["access_token"], "TOKEN-2");
}

TEST_F(RealtimeClientTest, ATokenSetBeforeTheJoinIsAnsweredGoesIntoTheNextJoinOnly) {
  // Leaves the join pending, which opens the gap between sending it and its answer that this test
  // is about.
  server_.answerJoins = false;
  const auto client = start();
  // The first join must have gone out with the old token before the new one is set.
  ASSERT_TRUE(waitForFrames("phx_join", 1));
  client->setAccessToken("TOKEN-2");
  // Comes from the 300 ms join timeout, after which the client tries again by itself.
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::TimedOut));
  server_.answerJoins = true;
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  // One snapshot serves both checks, so they speak of the same moment.
  const auto received = server_.received();
  EXPECT_TRUE(framesOf(received, "access_token").empty());
  EXPECT_EQ(framesOf(received, "phx_join").back()["payload"]["access_token"], "TOKEN-2");
}

TEST_F(RealtimeClientTest, ARefusedJoinIsReportedWithTheServicesReasonAndRetried) {
  server_.refuseJoins("Invalid JWT");
  const auto client = start();
  // Waiting for two errors proves that a refusal is followed by another attempt.
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::ChannelError, 2));
  EXPECT_EQ(reports_.firstDetail(RealtimeStatus::ChannelError), "Invalid JWT");
  EXPECT_EQ(reports_.firstDetail(RealtimeStatus::Subscribed), "(not reported)");
  server_.refuseJoins("");
  EXPECT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
}

TEST_F(RealtimeClientTest, AChannelClosedByTheServiceIsReportedAndJoinedAgain) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  const std::string joinRef = lastJoinRef();
  // The reason comes first, in a system message; the phx_close after it has an empty payload. The
  // client has to remember the earlier text to report it with Closed.
  server_.push(json{{"topic", "realtime:sync:u1"}, {"event", "system"}, {"ref", nullptr}, {"join_ref", joinRef},
                    {"payload", {{"status", "error"}, {"message", "Token has expired"}, {"extension", "system"}}}}
                   .dump());
  server_.push(json{{"topic", "realtime:sync:u1"}, {"event", "phx_close"}, {"ref", nullptr}, {"join_ref", joinRef},
                    {"payload", json::object()}}
                   .dump());
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Closed));
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed, 2));
  EXPECT_EQ(reports_.firstDetail(RealtimeStatus::Closed), "Token has expired");
}

TEST_F(RealtimeClientTest, MalformedFramesAreCountedAndIgnored) {
  const auto client = start();
  ASSERT_TRUE(reports_.waitForStatus(RealtimeStatus::Subscribed));
  const std::string joinRef = lastJoinRef();
  // Five bad frames follow, each counted once: broken JSON, an array, a numeric topic, a change of
  // an unsupported type, and a binary frame.
  server_.push("{");
  server_.push("[1,2,3]");
  server_.push(R"({"topic":7,"event":"postgres_changes"})");
  // Topic and join ref are right, so the frame gets past the channel checks and is rejected for
  // its content.
  server_.push(json{{"topic", "realtime:sync:u1"}, {"event", "postgres_changes"}, {"join_ref", joinRef},
                    {"payload", {{"data", {{"table", "tasks"}, {"type", "TRUNCATE"}}}}}}
                   .dump());
  // The content is a valid change; being sent as a binary frame is what makes it count as
  // malformed.
  server_.pushBinary(change(joinRef, "INSERT", "binary"));
  // A good frame at the end: its arrival shows that the client has gone through the five before
  // it.
  server_.push(change(joinRef, "INSERT", "t1"));
  ASSERT_TRUE(reports_.waitForChanges(1));
  EXPECT_EQ(client->malformedFrames(), 5u);
  std::lock_guard lock(reports_.mutex);
  EXPECT_EQ(reports_.changes.front().record["id"], "t1");
  // Still one Subscribed, so the garbage caused no reconnect. count() relies on the lock taken
  // above.
  EXPECT_EQ(reports_.count(RealtimeStatus::Subscribed), 1);
}

TEST_F(RealtimeClientTest, NothingListeningMeansRepeatedErrorsAndNoCrash) {
  std::string url;
  {
    // Lives just long enough to yield a url whose port is closed again after the scope.
    FakeRealtimeServer gone;
    url = gone.url();
  }
  RealtimeOptions options;
  options.backendUrl = url;
  options.reconnectInitial = 1ms;
  options.reconnectCap = 2ms;
  // Declared before the client, so these locals are destroyed after it and its callback does not
  // outlast them.
  std::mutex mutex;
  std::condition_variable changed;
  int errors = 0;
  const auto client = RealtimeClient::start(
      options,
      [&](RealtimeStatus status, const std::string&) {
        // Each attempt also reports other statuses; just the failures are counted.
        if (status != RealtimeStatus::ChannelError) return;
        std::lock_guard lock(mutex);
        ++errors;
        changed.notify_all();
      },
      {});
  // An unreachable server is no reason for start() to fail: it returns a client, and the failures
  // come through the status callback.
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(testing::waitUntil(mutex, changed, [&] { return errors >= 3; }));
}

TEST(RealtimeClient, RefusesABackendUrlThatIsNotHttpOrHttps) {
  RealtimeOptions options;
  options.backendUrl = "ftp://example.org";
  // An unusable scheme is refused at once with a null client, unlike a server that cannot be
  // reached, which is retried.
  EXPECT_EQ(RealtimeClient::start(options, {}, {}), nullptr);
}

}  // namespace
}  // namespace veltra
