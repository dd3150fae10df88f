/*
 * Exercises McpServer over loopback connections: who is let in, which routes exist, how calls are
 * handed to the engine side, and what happens on stop, restart, timeout and late replies. The
 * fixture's callback plays the engine: it records the payload and, depending on two flags, refuses
 * it, leaves it unanswered or sends it back as the result. Timings are fixed when the server is
 * made, so a test that needs others makes a new server before starting it. Ordinary calls use
 * callBridge; rawExchange serves where the exact bytes or a failed connection matter.
 */
#include "bridge/mcp_server.h"

#include <mutex>
#include <variant>
#include <vector>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "accepted_socket.h"
#include "bridge/bridge_client.h"
#include "bridge/raw_http.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using testing::bodyOf;
using testing::rawExchange;

// Bodies are compared as exact text, so the order of the keys and the lack of spaces count too.
constexpr std::string_view kUnauthorizedBody = R"({"error":"unauthorized","ok":false})";

class McpServerTest : public ::testing::Test {
 protected:
  // Replies with the payload it received, so tests see what was forwarded.
  static std::string echoReply(const McpRequestPayload& payload) {
    return R"({"ok":true,"result":)" + payload.toJson().dump() + "}";
  }

  // The payload is recorded before the flags are looked at, so undeliverable and unanswered calls
  // show up in received() as well. The lock is held during mcp_respond, which therefore must not
  // lead back into this callback on the same thread. Returning false tells the server that the
  // call was not delivered.
  McpRequestSink sink() {
    return [this](const McpRequestPayload& payload) {
      const std::lock_guard lock(mutex_);
      received_.push_back(payload);
      if (!deliverable_) return false;
      if (answer_) server_->mcp_respond(payload.requestId, echoReply(payload));
      return true;
    };
  }

  // Replaces the server made in SetUp. The new one is not listening until start() is called.
  void makeServer(BridgeTimings timings) { server_ = std::make_unique<McpServer>(sink(), timings); }

  void SetUp() override { makeServer({20ms, 2000ms, 2000ms}); }

  // Port 0 lets the system choose, so tests must use the returned port. A failed start is recorded
  // as a failure and returns 0.
  std::uint16_t start(const std::string& token = "secret", std::uint16_t port = 0) {
    const auto error = server_->mcp_start(port, token);
    EXPECT_FALSE(error) << *error;
    return server_->boundPort().value_or(0);
  }

  // The default token matches the one in start(), so only tests about tokens need to name it. An
  // unreachable bridge is recorded as a failure and gives a default reply, which callers can read
  // without a check.
  HttpReply call(std::uint16_t port, const std::string& method, const std::string& target,
                 std::optional<std::string> token = "secret", std::string body = {}) {
    const auto reply = callBridge(port, {method, target, std::move(token), std::move(body), 5s});
    if (const auto* error = std::get_if<std::string>(&reply)) {
      ADD_FAILURE() << "bridge unreachable: " << *error;
      return {};
    }
    return std::get<HttpReply>(reply);
  }

  // Returns a copy made under the lock, since the callback may append from a server thread.
  std::vector<McpRequestPayload> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

  std::mutex mutex_;
  std::vector<McpRequestPayload> received_;
  bool deliverable_ = true;
  bool answer_ = true;
  // Declared last and so destroyed first: the callback uses the mutex, the list and the flags
  // above, which must exist as long as the server does.
  std::unique_ptr<McpServer> server_;
};

// Takes whole header lines with their line ends, so a test can pass none, one or several.
// Connection: close asks the server to end the connection after its answer.
std::string rawGet(const std::string& authorizationLines) {
  return "GET /mcp/tools HTTP/1.1\r\nHost: 127.0.0.1\r\n" + authorizationLines +
         "Connection: close\r\n\r\n";
}

TEST_F(McpServerTest, AuthorizationHeaderNameIgnoresCaseButItsValueDoesNot) {
  const auto port = start();
  const auto lower = rawExchange(port, rawGet("authorization: Bearer secret\r\n"));
  EXPECT_TRUE(lower.starts_with("HTTP/1.1 200")) << lower;
  EXPECT_EQ(bodyOf(lower), "[]");
  EXPECT_NE(lower.find("Content-Type: application/json"), std::string::npos);

  // The scheme word is part of the compared value, so a lower-case "bearer" is refused even with
  // the right token.
  const auto lowerBearer = rawExchange(port, rawGet("Authorization: bearer secret\r\n"));
  EXPECT_TRUE(lowerBearer.starts_with("HTTP/1.1 401")) << lowerBearer;
  EXPECT_EQ(bodyOf(lowerBearer), kUnauthorizedBody);
  // The length is checked as a number of its own: {"error":"unauthorized","ok":false} has 35
  // characters.
  EXPECT_EQ(bodyOf(lowerBearer).size(), 35U);

  // One matching header among several is enough, even after a wrong one.
  const auto oneOfSeveral =
      rawExchange(port, rawGet("Authorization: Bearer wrong\r\nAUTHORIZATION: Bearer secret\r\n"));
  EXPECT_TRUE(oneOfSeveral.starts_with("HTTP/1.1 200")) << oneOfSeveral;
}

// The token is checked before the route, so an unknown path without a token gives 401 and not 404.
// A trailing slash, a query string or other letter case makes a different path, and a known path
// with the wrong method is also a 404. The wrong tokens include a shortened and a doubled form of
// the right one, so neither may pass as a partial match.
TEST_F(McpServerTest, RoutesMatchMethodAndPathExactly) {
  const auto port = start();
  server_->mcp_set_catalog(R"([{"name":"x"}])");
  struct Case {
    const char* method;
    const char* target;
    std::optional<std::string> token;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"GET", "/mcp/tools", "secret", 200, R"([{"name":"x"}])"},
      {"POST", "/mcp/tools", "secret", 404, R"({"error":"not found","ok":false})"},
      {"GET", "/mcp/tool", "secret", 404, R"({"error":"not found","ok":false})"},
      {"GET", "/mcp/tools/", "secret", 404, R"({"error":"not found","ok":false})"},
      {"GET", "/mcp/tools?all=1", "secret", 404, R"({"error":"not found","ok":false})"},
      {"GET", "/MCP/TOOLS", "secret", 404, R"({"error":"not found","ok":false})"},
      {"GET", "/nowhere", std::nullopt, 401, std::string(kUnauthorizedBody)},
      {"GET", "/mcp/tools", "secre", 401, std::string(kUnauthorizedBody)},
      {"GET", "/mcp/tools", "Secret", 401, std::string(kUnauthorizedBody)},
      {"GET", "/mcp/tools", "secretsecret", 401, std::string(kUnauthorizedBody)},
      {"GET", "/mcp/tools", "", 401, std::string(kUnauthorizedBody)},
  };
  for (const auto& c : cases) {
    const auto reply = call(port, c.method, c.target, c.token);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(reply.body, c.body) << c.method << " " << c.target;
  }
}

TEST_F(McpServerTest, MalformedCallBodiesAreRefusedBeforeAnyIdIsUsed) {
  const auto port = start();
  // Well-formed JSON, but 300 arrays deep, and 301 levels with the object around it. It must be
  // refused for its depth alone.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  struct Case {
    std::string body;
    std::string error;
  };
  // Text that is not JSON is reported like a missing name, whereas bytes that are not valid UTF-8,
  // such as \xff\xfe, count as a bad body.
  const std::vector<Case> cases = {
      {"{}", "missing tool name"},
      {"not json", "missing tool name"},
      {"", "missing tool name"},
      {R"({"name":5})", "missing tool name"},
      {R"(["list_projects"])", "missing tool name"},
      {"{\"name\":\"list_projects\",\"args\":\"\xff\xfe\"}", "bad body"},
      {"{\"name\":\"\xc0\xaf\"}", "bad body"},
      {"{\"name\":\"x\",\"args\":" + deep + "}", "bad body"},
  };
  for (const auto& c : cases) {
    const auto reply = call(port, "POST", "/mcp/tool", "secret", c.body);
    EXPECT_EQ(reply.status, 400) << c.body;
    EXPECT_EQ(reply.body, R"({"error":")" + c.error + R"(","ok":false})") << c.body;
  }
  EXPECT_TRUE(received().empty());
  call(port, "POST", "/mcp/tool", "secret", R"({"name":"list_projects"})");
  ASSERT_EQ(received().size(), 1U);
  // The first accepted call gets id 0, which shows that none of the refused bodies used one up.
  EXPECT_EQ(received()[0].requestId, 0U);
}

// Only absent args become {}; an explicit null is passed on as null, and the unknown key "extra"
// is dropped. The echoed text also fixes the order requestId, name, args and the counting of ids
// from 0.
TEST_F(McpServerTest, ForwardsArgsAsSentAndAnEmptyObjectWhenAbsent) {
  const auto port = start();
  const auto absent = call(port, "POST", "/mcp/tool", "secret", R"({"name":"list_projects"})");
  const auto null = call(port, "POST", "/mcp/tool", "secret", R"({"name":"get_project","args":null})");
  const auto given = call(port, "POST", "/mcp/tool", "secret",
                          R"({"name":"search","args":{"query":"q"},"extra":1})");
  EXPECT_EQ(absent.status, 200);
  EXPECT_EQ(absent.body, R"({"ok":true,"result":{"requestId":0,"name":"list_projects","args":{}}})");
  EXPECT_EQ(null.body, R"({"ok":true,"result":{"requestId":1,"name":"get_project","args":null}})");
  EXPECT_EQ(given.body, R"({"ok":true,"result":{"requestId":2,"name":"search","args":{"query":"q"}}})");
}

// If the ids began again at 0 after a restart, a reply meant for a call from before the stop could
// match a new one.
TEST_F(McpServerTest, RequestIdsKeepCountingAcrossStopAndStart) {
  auto port = start();
  call(port, "POST", "/mcp/tool", "secret", R"({"name":"a"})");
  server_->mcp_stop();
  port = start();
  call(port, "POST", "/mcp/tool", "secret", R"({"name":"b"})");
  const auto calls = received();
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].requestId, 0U);
  EXPECT_EQ(calls[1].requestId, 1U);
}

// The catalog is set once, before the first start, and must still be served after the second.
TEST_F(McpServerTest, CatalogSurvivesStopAndStart) {
  server_->mcp_set_catalog(R"([{"name":"list_projects"}])");
  auto port = start();
  server_->mcp_stop();
  port = start();
  EXPECT_EQ(call(port, "GET", "/mcp/tools").body, R"([{"name":"list_projects"}])");
}

TEST_F(McpServerTest, SecondStartWhileRunningChangesNothing) {
  const auto port = start("secret");
  // Picks a port that differs from the bound one in any case: 65001 if the server happens to have
  // 65000. Otherwise the check on boundPort below could not tell whether the second start had
  // moved it. The call reports no error although it has no effect.
  EXPECT_FALSE(server_->mcp_start(port == 65000 ? 65001 : 65000, "other"));
  EXPECT_EQ(server_->boundPort(), port);
  EXPECT_EQ(call(port, "GET", "/mcp/tools", "secret").status, 200);
  EXPECT_EQ(call(port, "GET", "/mcp/tools", "other").status, 401);
}

TEST_F(McpServerTest, PortHeldByAnotherProgramFailsAndLeavesTheBridgeStopped) {
  boost::asio::io_context io;
  // This constructor opens, binds and listens, so the port stays taken for as long as `holder`
  // lives.
  boost::asio::ip::tcp::acceptor holder(
      io, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
  const auto error = server_->mcp_start(holder.local_endpoint().port(), "secret");
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  EXPECT_FALSE(server_->running());
  // A later start on a free port works.
  EXPECT_NE(start(), 0);
}

TEST_F(McpServerTest, EmptyTokenIsRefused) {
  // Compares an optional with a text, so a start that reports no error fails here too.
  EXPECT_EQ(server_->mcp_start(0, ""), "empty token");
  EXPECT_FALSE(server_->running());
}

TEST_F(McpServerTest, StoppedListenerReleasesItsPortAndItsTokenAtOnce) {
  const auto port = start("old");
  server_->mcp_stop();
  // The connection itself must fail, which means that mcp_stop has closed the listener by the time
  // it returns.
  EXPECT_TRUE(rawExchange(port, rawGet("")).starts_with("connect failed"));
  // Restart on the same port with a new token right away.
  ASSERT_EQ(start("new", port), port);
  // The port is the same as before, so a 401 shows that the restarted listener no longer takes the
  // earlier token.
  EXPECT_EQ(call(port, "GET", "/mcp/tools", "old").status, 401);
  EXPECT_EQ(call(port, "GET", "/mcp/tools", "new").status, 200);
}

TEST_F(McpServerTest, WrongTokenNeverReachesTheEngine) {
  const auto port = start();
  const auto reply = call(port, "POST", "/mcp/tool", "wrong", R"({"name":"delete_project"})");
  EXPECT_EQ(reply.status, 401);
  // The token is right this time; the Origin header naming another site is what must get the
  // request refused.
  const auto foreign = rawExchange(
      port, "POST /mcp/tool HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: https://evil.example\r\n"
            "Authorization: Bearer secret\r\nContent-Length: 24\r\n\r\n{\"name\":\"delete_project\"}");
  EXPECT_TRUE(foreign.starts_with("HTTP/1.1 401")) << foreign;
  // Holds for both requests above: neither may leave a payload with the callback.
  EXPECT_TRUE(received().empty());
}

TEST_F(McpServerTest, UndeliverableEventGives500) {
  // The callback now returns false, which must give a 500 and not the 504 of a call that waits in
  // vain for its reply.
  deliverable_ = false;
  const auto port = start();
  const auto reply = call(port, "POST", "/mcp/tool", "secret", R"({"name":"a"})");
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, R"({"error":"webview unreachable","ok":false})");
}

TEST_F(McpServerTest, LateReplyIsDroppedAndNeverAnswersTheNextCall) {
  // Only the second timing differs from SetUp, 100 ms instead of 2 s, so the unanswered call gets
  // its 504 soon.
  makeServer({20ms, 100ms, 2000ms});
  answer_ = false;
  const auto port = start();
  const auto timedOut = call(port, "POST", "/mcp/tool", "secret", R"({"name":"a"})");
  EXPECT_EQ(timedOut.status, 504);
  EXPECT_EQ(timedOut.body, R"({"error":"timeout waiting for app","ok":false})");
  // Id 0 belongs to the call that has just timed out. Nothing waits for it any more, so the reply
  // must be dropped and not kept for the next call.
  server_->mcp_respond(0, R"({"ok":true,"result":"late"})");
  answer_ = true;
  const auto next = call(port, "POST", "/mcp/tool", "secret", R"({"name":"b"})");
  EXPECT_EQ(next.status, 200);
  // The echo carries id 1 and the name "b", which shows that the second call got its own reply and
  // not the late one.
  EXPECT_EQ(next.body, R"({"ok":true,"result":{"requestId":1,"name":"b","args":{}}})");
}

// The body is sent along with the headers without waiting for the interim answer, so the response
// must hold both the 100 and the final 200.
TEST_F(McpServerTest, ExpectContinueHandshakeIsHonoured) {
  const auto port = start();
  const std::string body = R"({"name":"a"})";
  const auto response = rawExchange(
      port, "POST /mcp/tool HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer secret\r\n"
            "Expect: 100-continue\r\nConnection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_TRUE(response.starts_with("HTTP/1.1 100 Continue")) << response;
  EXPECT_NE(response.find("HTTP/1.1 200 OK"), std::string::npos) << response;
}

// The bridge and the command channel of `veltra tool`: a reply must not wait
// for the client's delayed acknowledgement of an earlier write.
TEST_F(McpServerTest, AcceptedConnectionsSendWithoutDelay) {
  const auto port = start();
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket client(io);
  client.connect({boost::asio::ip::make_address_v4("127.0.0.1"), port});
  boost::asio::write(client, boost::asio::buffer(std::string(
                                 "GET /mcp/tools HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Authorization: Bearer secret\r\n\r\n")));
  std::string response;
  // A response proves that the server has accepted the connection. Before that, the search for its
  // end among the process's descriptors could find nothing.
  boost::asio::read_until(client, boost::asio::dynamic_buffer(response), "\r\n\r\n");
  ASSERT_TRUE(response.starts_with("HTTP/1.1 200")) << response;
  // Comparing with an optional that holds true also fails on nullopt, so a server end that was not
  // found does not pass. The client must still be connected here, because the search matches both
  // addresses of the connection.
  EXPECT_EQ(testing::serverEndSendsWithoutDelay(client), std::optional<bool>(true));
}

}  // namespace
}  // namespace veltra
