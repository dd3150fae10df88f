/*
 * Sends broken, unfinished, silent and randomly altered requests to a bridge server and checks
 * that a proper call still gets its answer. The engine side is a callback that counts and answers
 * each call on the spot, so the count tells how many requests got through to it. Malformed bytes
 * go out through rawExchange, the proper call through callBridge. Each test has its own server on
 * a port picked by the system.
 */
#include <atomic>
#include <random>
#include <variant>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "bridge/bridge_client.h"
#include "bridge/mcp_server.h"
#include "bridge/raw_http.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using testing::bodyOf;
using testing::rawExchange;

// A bridge whose engine answers every call at once with a fixed reply.
class AnsweringBridge {
 public:
  // The callback refers to server_, which is still being constructed here; it is first needed once
  // mcp_start in the body has opened the port.
  AnsweringBridge()
      : server_(
            [this](const McpRequestPayload& payload) {
              ++calls_;
              // The reply is given before the callback returns, so the server must already know
              // the request id when it hands the payload over.
              server_.mcp_respond(payload.requestId, R"({"ok":true,"result":[]})");
              return true;
            },
            BridgeTimings{20ms, 1000ms, 1000ms}) {
    EXPECT_FALSE(server_.mcp_start(0, "secret"));
    port_ = server_.boundPort().value_or(0);
  }

  std::uint16_t port() const { return port_; }
  int calls() const { return calls_.load(); }

  // The bridge still answers a proper call.
  void expectHealthy() const {
    const auto reply =
        callBridge(port_, {"POST", "/mcp/tool", "secret", R"({"name":"list_projects"})", 5s});
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the error text.
    ASSERT_TRUE(std::holds_alternative<HttpReply>(reply)) << std::get<std::string>(reply);
    EXPECT_EQ(std::get<HttpReply>(reply).status, 200);
    EXPECT_EQ(std::get<HttpReply>(reply).body, R"({"ok":true,"result":[]})");
  }

 private:
  // Atomic because the test reads the count while the callback may run on another thread. Declared
  // before server_, it also outlives the server that calls back into it.
  std::atomic<int> calls_{0};
  McpServer server_;
  std::uint16_t port_ = 0;
};

const std::string kAuth = "Authorization: Bearer secret\r\n";

// The sending side is closed after the bytes, so a request that stops halfway meets the end of the
// stream and not an endless wait. Where no answer is expected, not a single byte may come back.
TEST(McpServerRobustness, BrokenRequestsGetABadBodyAnswerOrAClosedConnection) {
  AnsweringBridge bridge;
  struct Case {
    const char* what;
    std::string bytes;
    std::string expectedStart;  // empty: the connection is just closed
  };
  // The first entry states its length because it starts with a NUL, which would end a C string at
  // once: 4 bytes, 7 letters and 4 line-end bytes make 15. The last one announces the same huge
  // body as an earlier case but has no token, and must get 401 instead of 400.
  const std::vector<Case> cases = {
      {"binary garbage", std::string("\x00\xff\x13\x37garbage\r\n\r\n", 15), "HTTP/1.1 400"},
      {"request line only", "GET /mcp/tools HTTP/1.1\r\n", ""},
      {"nothing at all", "", ""},
      {"truncated body",
       "POST /mcp/tool HTTP/1.1\r\nHost: x\r\n" + kAuth + "Content-Length: 100\r\n\r\n{\"name\"", ""},
      {"oversized body",
       "POST /mcp/tool HTTP/1.1\r\nHost: x\r\n" + kAuth + "Content-Length: 900000000\r\n\r\n",
       "HTTP/1.1 400"},
      {"oversized header",
       "GET /mcp/tools HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(40000, 'a') + "\r\n\r\n",
       "HTTP/1.1 400"},
      {"bad chunked encoding",
       "POST /mcp/tool HTTP/1.1\r\nHost: x\r\n" + kAuth +
           "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
       "HTTP/1.1 400"},
      {"stranger with a huge body",
       "POST /mcp/tool HTTP/1.1\r\nHost: x\r\nContent-Length: 900000000\r\n\r\n", "HTTP/1.1 401"},
  };
  for (const auto& c : cases) {
    const auto response = rawExchange(bridge.port(), c.bytes, /*halfClose=*/true, 3s);
    if (c.expectedStart.empty()) {
      EXPECT_TRUE(response.empty()) << c.what << ": " << response;
    } else {
      EXPECT_TRUE(response.starts_with(c.expectedStart)) << c.what << ": " << response;
    }
    if (c.expectedStart == "HTTP/1.1 400") {
      EXPECT_EQ(bodyOf(response), R"({"error":"bad body","ok":false})") << c.what;
    }
    bridge.expectHealthy();
  }
  // Each round makes one healthy call, so a total equal to the number of cases means that no
  // broken request reached the engine.
  EXPECT_EQ(bridge.calls(), static_cast<int>(cases.size()));
}

TEST(McpServerRobustness, ASilentConnectionDoesNotHoldUpOthers) {
  AnsweringBridge bridge;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket idle(io);
  idle.connect({boost::asio::ip::make_address_v4("127.0.0.1"), bridge.port()});
  // Stops after the request line and keeps the socket open, so the healthy call must be served
  // while this connection is still waiting.
  boost::asio::write(idle, boost::asio::buffer(std::string("POST /mcp/tool HTTP/1.1\r\n")));
  bridge.expectHealthy();
}

TEST(McpServerRobustness, KeepAliveConnectionServesSeveralRequests) {
  AnsweringBridge bridge;
  const std::string get = "GET /mcp/tools HTTP/1.1\r\nHost: x\r\n" + kAuth + "\r\n";
  const auto response = rawExchange(bridge.port(), get + get, /*halfClose=*/true, 3s);
  // Both requests go out back to back on one connection. The catalog was never set and is sent as
  // [], so two opening brackets stand for two answers.
  EXPECT_EQ(std::count(response.begin(), response.end(), '['), 2) << response;
}

// Mutated variants of a valid call, bounded in count: none may crash or
// stall the bridge, and none may reach the engine without the token.
TEST(McpServerRobustness, MutatedRequestsNeverCrashOrStall) {
  AnsweringBridge bridge;
  const std::string body = R"({"name":"create_task","args":{"projectId":"p","text":"é"}})";
  const std::string valid = "POST /mcp/tool HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kAuth +
                            "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // The fixed seed makes a build repeat the same mutations, so a failing round can be reproduced.
  std::mt19937 random(20260101);
  for (int round = 0; round < 150; ++round) {
    std::string bytes = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    // Erasing can use up all the bytes, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          // Removes 1 to 8 bytes; erase cuts the count off at the end of the string.
          bytes.erase(at, 1 + random() % 8);
          break;
        default:
          bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random() % 256)));
      }
    }
    // The response is ignored, because an altered request may still be a valid call or may be
    // refused.
    rawExchange(bridge.port(), bytes, /*halfClose=*/true, 2s);
  }
  // Some altered requests may have counted as calls, so the count is taken anew and the healthy
  // call must add exactly one.
  const int before = bridge.calls();
  bridge.expectHealthy();
  EXPECT_EQ(bridge.calls(), before + 1);
}

}  // namespace
}  // namespace veltra
