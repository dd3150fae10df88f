// The channel over real sockets: access rules for HTTP and the WebSocket
// upgrade, request round trips and robustness against bad frames.
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "accepted_socket.h"
#include "channel_client.h"
#include "engine_harness.h"

namespace veltra::testing {
namespace {

// Each test gets a fresh engine with its own port and seeded workspace, so changes made by one
// test never reach another.
class ChannelServerTest : public ::testing::Test {
 protected:
  EngineHarness engine_;
  std::string withToken(const std::string& path) {
    // Adds the "?" itself, so `path` must not already have a query.
    return path + "?token=" + EngineHarness::kToken;
  }
  std::string origin() { return "http://" + engine_.host(); }
};

// One row serves both the HTTP and the WebSocket test. The placeholders are needed because the
// table is built before any engine, and so before its port is known.
struct AccessCase {
  const char* name;
  std::string target;  // "%T" is replaced by the token
  Headers headers;     // "%P" in a value is replaced by the port
  unsigned expected;
};

// Each search restarts at the beginning of the text, so a token containing "%T" would loop
// forever. The port is filled in last, which lets a token placed in a cookie keep its neighbours
// intact.
std::string fill(std::string text, const std::string& token, unsigned short port) {
  for (auto at = text.find("%T"); at != std::string::npos; at = text.find("%T")) {
    text.replace(at, 2, token);
  }
  for (auto at = text.find("%P"); at != std::string::npos; at = text.find("%P")) {
    text.replace(at, 2, std::to_string(port));
  }
  return text;
}

// A bad host or origin answers 403 even with the right token, and the last row shows that it
// outranks a missing token, which alone would give 401. A request with no Origin header passes.
// The row for another port's cookie carries the right token under the wrong names.
const std::vector<AccessCase> kAccessCases = {
    {"no token", "/", {}, 401},
    {"wrong token", "/?token=wrong-token-wrong-token-wrong-to", {}, 401},
    {"token of another length", "/?token=%T0", {}, 401},
    {"wrong cookie", "/", {{"Cookie", "veltra_session_%P=nope"}}, 401},
    {"cookie of another port", "/", {{"Cookie", "veltra_session_1=%T; veltra_session=%T"}}, 401},
    {"token in query", "/?token=%T", {}, 200},
    {"token in cookie", "/", {{"Cookie", "a=b; veltra_session_%P=%T"}}, 200},
    {"localhost host", "/?token=%T", {{"Host", "localhost:%P"}}, 200},
    {"own origin", "/?token=%T", {{"Origin", "http://127.0.0.1:%P"}}, 200},
    {"foreign host", "/?token=%T", {{"Host", "evil.example:%P"}}, 403},
    {"host on another port", "/?token=%T", {{"Host", "127.0.0.1:1"}}, 403},
    {"foreign origin", "/?token=%T", {{"Origin", "http://evil.example"}}, 403},
    {"https origin of the same host", "/?token=%T", {{"Origin", "https://127.0.0.1:%P"}}, 403},
    {"null origin", "/?token=%T", {{"Origin", "null"}}, 403},
    {"foreign origin without token", "/", {{"Origin", "http://evil.example"}}, 403},
};

TEST_F(ChannelServerTest, HttpRequestsFollowTheTokenHostAndOriginRules) {
  for (const auto& c : kAccessCases) {
    Headers headers;
    for (const auto& [name, value] : c.headers) {
      headers[name] = fill(value, EngineHarness::kToken, engine_.port());
    }
    // A row without its own Host header gets the engine's real address from httpGet, so only the
    // rows that set one test the host rule.
    const HttpReply reply =
        httpGet(engine_.port(), fill(c.target, EngineHarness::kToken, engine_.port()), headers);
    EXPECT_EQ(reply.status, c.expected) << c.name;
  }
}

TEST_F(ChannelServerTest, WebSocketUpgradeFollowsTheTokenHostAndOriginRules) {
  for (const auto& c : kAccessCases) {
    Headers headers;
    for (const auto& [name, value] : c.headers) {
      headers[name] = fill(value, EngineHarness::kToken, engine_.port());
    }
    std::string target = fill(c.target, EngineHarness::kToken, engine_.port());
    // Swaps the leading slash for the channel's path and keeps the query: "/?token=x" becomes
    // "/ipc?token=x".
    target.replace(0, 1, "/ipc");
    WsClient client(engine_.port());
    // An accepted upgrade answers 101 where a page answers 200; refusals have the same status on
    // both routes.
    const unsigned expected = c.expected == 200 ? 101 : c.expected;
    EXPECT_EQ(client.connect(target, headers), expected) << c.name;
  }
}

TEST_F(ChannelServerTest, FirstPageLoadSetsTheSessionCookieAndServesTheInterface) {
  HttpReply reply = httpGet(engine_.port(), withToken("/"));
  ASSERT_EQ(reply.status, 200u);
  // The token came in the query, so the answer hands it over as a cookie and later requests need
  // not carry it in their address.
  EXPECT_EQ(reply.headers["Set-Cookie"],
            "veltra_session_" + std::to_string(engine_.port()) + "=" + EngineHarness::kToken +
                "; HttpOnly; SameSite=Strict; Path=/");
  EXPECT_EQ(reply.headers["Content-Type"], "text/html; charset=utf-8");
  EXPECT_NE(reply.body.find("<html"), std::string::npos);
  // The address of this page holds the token, and without this header the browser could pass it on
  // as the referrer.
  EXPECT_EQ(reply.headers["Referrer-Policy"], "no-referrer");

  HttpReply gzipped = httpGet(engine_.port(), withToken("/index.html"),
                                    {{"Accept-Encoding", "gzip, deflate"}});
  EXPECT_EQ(gzipped.headers["Content-Encoding"], "gzip");
  // The compressed answer must unpack to the very page served plain, which also shows that "/" and
  // "/index.html" are the same page.
  EXPECT_EQ(*inflateGzip(gzipped.body), reply.body);

  // The token is valid here, so the status speaks of the missing file and not of access.
  EXPECT_EQ(httpGet(engine_.port(), withToken("/no-such-file.js")).status, 404u);
}

TEST_F(ChannelServerTest, ConnectionStartsWithTheSnapshot) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc"), {{"Origin", origin()}}), 101u);
  // Nothing has been requested yet: the server sends the snapshot on its own as the first frame.
  const auto first = client.read();
  EXPECT_EQ(first["event"], "state");
  ASSERT_TRUE(first.contains("snapshot"));
  const auto& snapshot = first["snapshot"];
  EXPECT_EQ(snapshot["hydrated"], true);
  ASSERT_EQ(snapshot["projects"].size(), 7u);
  EXPECT_EQ(snapshot["projects"][0]["name"], "Website Redesign");
  // Documents are left out of the snapshot; a client fetches one with query.projectContent.
  EXPECT_FALSE(snapshot["projects"][0].contains("content"));
  EXPECT_EQ(snapshot["projects"][0]["tasks"].size(), 4u);
  EXPECT_EQ(snapshot["settings"]["activeProjectId"], "proj-ws");
}

// A change sends its state event and at once its reply: with Nagle's
// algorithm on, the reply waits for the page to acknowledge the event, which
// a delayed acknowledgement puts off by tens of milliseconds.
TEST_F(ChannelServerTest, AcceptedConnectionsSendWithoutDelay) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
  client.read();  // the snapshot: the connection has been accepted
  EXPECT_EQ(serverEndSendsWithoutDelay(client.tcpSocket()), std::optional<bool>(true));
}

TEST_F(ChannelServerTest, RenameOverTheChannelChangesTheStoreAndSendsAPatch) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
  const auto snapshot = client.read();
  // Every later event is numbered from here, so the single change below must arrive as `version` +
  // 1.
  const std::int64_t version = snapshot["version"];

  client.sendJson({{"id", 7},
                   {"op", "renameProject"},
                   {"args", {{"projectId", "proj-ma"}, {"name", "  Phone App  "}}}});
  std::vector<nlohmann::json> events;
  // Only frames met before the reply land in `events`. If the server sent the reply ahead of its
  // state event, the list would be empty and the next assertion would fail.
  const auto reply = client.readReply(7, &events);
  EXPECT_EQ(reply, (nlohmann::json{{"id", 7}, {"ok", true}, {"result", nullptr}}));

  ASSERT_EQ(events.size(), 1u);
  const auto& event = events[0];
  EXPECT_EQ(event["event"], "state");
  EXPECT_EQ(event["version"], version + 1);
  const auto& patch = event["patch"];
  // The patch holds just what changed: one project, and neither `order` nor `remove`, since a
  // rename moves and deletes nothing. The spaces around the name are trimmed.
  ASSERT_EQ(patch.size(), 1u) << patch.dump();
  ASSERT_EQ(patch["projects"]["upsert"].size(), 1u);
  EXPECT_EQ(patch["projects"]["upsert"][0]["id"], "proj-ma");
  EXPECT_EQ(patch["projects"]["upsert"][0]["name"], "Phone App");
  EXPECT_FALSE(patch["projects"].contains("order"));
  EXPECT_FALSE(patch["projects"].contains("remove"));

  // Looks in the store itself, since the event alone would not prove that the change was kept.
  const std::string stored =
      engine_.onEngine([this] { return engine_.store().state().findProject("proj-ma")->name; });
  EXPECT_EQ(stored, "Phone App");
}

// Changes broadcast while a connection is still in its handshake must neither
// precede its snapshot nor stall it: each connection opens with the snapshot
// and answers its first request.
TEST_F(ChannelServerTest, ConnectionsOpenedDuringChangesStartWithTheSnapshotAndAnswer) {
  // Written by the test thread and read by the renaming thread, hence atomic. It is declared
  // before the thread so that it outlives it.
  std::atomic<bool> running{true};
  // Keeps broadcasts coming while the connections below open. Each round waits for its rename to
  // finish, so work does not pile up on the engine.
  std::jthread changes([this, &running] {
    for (int round = 0; running; ++round) {
      engine_.onEngine([this, round] {
        engine_.store().renameProject("proj-ma", "Mobile " + std::to_string(round));
        return 0;
      });
    }
  });
  // The flag must be cleared before the join, or the loop would never end.
  const auto stopChanges = [&] {
    running = false;
    if (changes.joinable()) changes.join();
  };
  // A failed ASSERT returns from the test early. The jthread's destructor would then join a loop
  // that ignores its stop request and hang, so this guard, declared later and therefore destroyed
  // first, ends the loop beforehand.
  struct Stop {
    std::function<void()> stop;
    ~Stop() { stop(); }
  } stopOnExit{stopChanges};
  // Whether a change falls inside a handshake is a matter of timing, so the test tries many times.
  for (int attempt = 0; attempt < 40; ++attempt) {
    WsClient client(engine_.port());
    ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
    // Sent before anything is read, so the request competes with the snapshot and the running
    // changes.
    client.sendJson({{"id", attempt}, {"op", "query.today"}, {"args", nlohmann::json::object()}});
    std::vector<nlohmann::json> events;
    const auto reply = client.readReply(attempt, &events);
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    // The snapshot must come before the reply, and the list must not be empty for front() to be
    // valid.
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.front().contains("snapshot")) << "attempt " << attempt;
  }
}

TEST_F(ChannelServerTest, EveryConnectionSeesTheChangesOfAnother) {
  WsClient editor(engine_.port());
  WsClient watcher(engine_.port());
  ASSERT_EQ(editor.connect(withToken("/ipc")), 101u);
  ASSERT_EQ(watcher.connect(withToken("/ipc")), 101u);
  // Both snapshots are taken off before the edit, so the watcher's next frame can only be the
  // change.
  editor.read();
  const std::int64_t version = watcher.read()["version"];

  editor.sendJson({{"id", 1}, {"op", "addFolder"}, {"args", {{"name", "Work"}}}});
  const auto reply = editor.readReply(1);
  ASSERT_EQ(reply["ok"], true);
  const auto event = watcher.read();
  EXPECT_EQ(event["version"], version + 1);
  ASSERT_EQ(event["patch"]["folders"]["upsert"].size(), 1u);
  EXPECT_EQ(event["patch"]["folders"]["upsert"][0]["id"], reply["result"]);
  // A new folder alters the order, so unlike a rename the patch carries `order` too. The list has
  // one id because the workspace starts without folders.
  EXPECT_EQ(event["patch"]["folders"]["order"], nlohmann::json::array({reply["result"]}));
}

TEST_F(ChannelServerTest, BadRequestsGetErrorsAndTheConnectionKeepsWorking) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
  // With the snapshot out of the way, each frame sent below is answered by exactly the next frame
  // read.
  client.read();

  // `id` is null where the frame could not be understood far enough to give one; otherwise the
  // error has to name the request it answers.
  struct Case {
    std::string frame;
    nlohmann::json id;
    std::string error;
  };
  // The cases go from unreadable frames to wrong arguments. The last one nests 100,000 arrays and
  // must be refused for its depth, not parsed until the stack runs out.
  const std::vector<Case> cases = {
      {"{not json", nullptr, "malformed message: not JSON"},
      {"[1,2,3]", nullptr, "malformed message: expected an object"},
      {R"({"id":3})", 3, "malformed message: missing op"},
      {R"({"id":4,"op":"launchRockets","args":{}})", 4, "unknown op: launchRockets"},
      {R"({"id":5,"op":"renameProject","args":{"name":"x"}})", 5,
       "missing argument: projectId"},
      {R"({"id":6,"op":"renameProject","args":{"projectId":42,"name":"x"}})", 6,
       "argument projectId must be a string"},
      {R"({"id":7,"op":"renameProject","args":"proj-ws"})", 7, "args must be an object"},
      {R"({"id":8,"op":"setTheme","args":{"theme":"purple"}})", 8,
       "invalid argument theme: expected system, dark or light"},
      {std::string(100000, '[') , nullptr, "malformed message: nested too deeply"},
  };
  for (const auto& c : cases) {
    client.send(c.frame);
    const auto reply = client.read();
    EXPECT_EQ(reply["id"], c.id) << c.frame.substr(0, 60);
    EXPECT_EQ(reply["ok"], false) << c.frame.substr(0, 60);
    EXPECT_EQ(reply["error"], c.error) << c.frame.substr(0, 60);
  }

  // Nothing changed, and the connection still answers.
  client.sendJson({{"id", 99}, {"op", "app.info"}});
  // A plain read is deliberate: had a refused request changed anything, its state event would
  // arrive here in place of the answer.
  const auto info = client.read();
  EXPECT_EQ(info["result"]["version"], "0.3.1");
  EXPECT_EQ(info["result"]["productName"], "Veltra");
  const std::string name =
      engine_.onEngine([this] { return engine_.store().state().findProject("proj-ws")->name; });
  EXPECT_EQ(name, "Website Redesign");
}

TEST_F(ChannelServerTest, ProjectContentComesBackAsTheStoredDocument) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
  client.read();
  const nlohmann::json document = {
      {"type", "doc"},
      {"content", {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", "Hi"}}}}}}}};
  client.sendJson({{"id", 1},
                   {"op", "updateProjectContent"},
                   {"args", {{"projectId", "proj-ci"}, {"content", document}}}});
  // The change also sends a state event, which readReply skips while it looks for the reply.
  ASSERT_EQ(client.readReply(1)["ok"], true);
  client.sendJson({{"id", 2}, {"op", "query.projectContent"}, {"args", {{"projectId", "proj-ci"}}}});
  // The comparison is of parsed JSON, so it covers structure and values but not key order or
  // spacing.
  EXPECT_EQ(client.readReply(2)["result"], document);
  client.sendJson({{"id", 3}, {"op", "query.projectContent"}, {"args", {{"projectId", "nope"}}}});
  EXPECT_EQ(client.readReply(3)["error"], "unknown project: nope");
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

TEST_F(ChannelServerTest, DailyNotesCountAsWrittenOnlyBeyondTheirTitle) {
  WsClient client(engine_.port());
  ASSERT_EQ(client.connect(withToken("/ipc")), 101u);
  client.read();
  client.sendJson({{"id", 1}, {"op", "ensureDailyNote"}, {"args", {{"date", "2025-03-04"}}}});
  const auto created = client.readReply(1);
  // The id is "daily-" followed by the requested date, and the later requests rely on that.
  ASSERT_EQ(created["result"], "daily-2025-03-04");
  client.sendJson({{"id", 2}, {"op", "query.dailyNotesWithContent"}});
  // The note exists by now but holds only its title, so it does not count as written.
  EXPECT_EQ(client.readReply(2)["result"], nlohmann::json::array());

  // An update replaces the whole document, so the stored one is fetched and extended. Sending the
  // paragraph alone would lose the title.
  client.sendJson({{"id", 3}, {"op", "query.projectContent"}, {"args", {{"projectId", "daily-2025-03-04"}}}});
  nlohmann::json document = client.readReply(3)["result"];
  document["content"].push_back(
      {{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", "Standup notes"}}}}});
  client.sendJson({{"id", 4},
                   {"op", "updateProjectContent"},
                   {"args", {{"projectId", "daily-2025-03-04"}, {"content", document}}}});
  ASSERT_EQ(client.readReply(4)["ok"], true);
  client.sendJson({{"id", 5}, {"op", "query.dailyNotesWithContent"}});
  // The answer lists dates, not project ids.
  EXPECT_EQ(client.readReply(5)["result"], nlohmann::json::array({"2025-03-04"}));
}

}  // namespace
}  // namespace veltra::testing
