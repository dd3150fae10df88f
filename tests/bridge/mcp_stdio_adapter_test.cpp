/*
 * Drives the adapter that reads JSON-RPC lines and turns tool requests into HTTP calls on the
 * bridge. The early tests feed single lines through answer() to an adapter whose transport is a
 * FakeBridge, so they can inspect the calls made and choose the replies. The later ones use real
 * sockets: a full runMcpStdio session against an McpServer, then a check that the token is
 * withheld until the other end has proved it knows it. An McpServer is started before its port is
 * read, because the system picks the port.
 */
#include "bridge/mcp_stdio_adapter.h"

#include <sstream>
#include <thread>

#include <boost/asio.hpp>

#include <gtest/gtest.h>

#include "bridge/mcp_server.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

// A bridge stand-in answering from a table keyed by method and target.
struct FakeBridge {
  // Kept in call order, so a test can check what was sent, or that nothing was.
  std::vector<BridgeCall> calls;
  // An HttpReply is an answer with any status; a plain string stands for a transport failure,
  // where no HTTP answer arrived at all.
  std::variant<HttpReply, std::string> catalog = HttpReply{200, R"([{"name":"list_projects"}])"};
  std::variant<HttpReply, std::string> toolReply = HttpReply{200, R"({"ok":true,"result":[]})"};

  BridgeTransport transport() {
    // The lambda holds a pointer to this object, so the FakeBridge must outlive the adapter.
    // Replies are read at call time, which lets a test swap them between two requests.
    return [this](const BridgeCall& call) {
      calls.push_back(call);
      return call.method == "GET" ? catalog : toolReply;
    };
  }
};

// Feeds one line and parses the reply; a null result means the adapter stayed silent. The newline
// check matters because replies are separated by line ends, so a line break inside one would split
// it in two for the reader.
nlohmann::json answer(McpStdioAdapter& adapter, const std::string& line) {
  const auto text = adapter.handleLine(line);
  if (!text) return nullptr;
  EXPECT_EQ(text->find('\n'), std::string::npos);
  return nlohmann::json::parse(*text);
}

TEST(McpStdioAdapter, InitializeNegotiatesTheProtocolVersion) {
  FakeBridge bridge;
  McpStdioAdapter adapter(bridge.transport(), "tok", "127.0.0.1:8765");
  const auto known = answer(adapter, R"({"jsonrpc":"2.0","id":1,"method":"initialize",)"
                                     R"("params":{"protocolVersion":"2024-11-05","capabilities":{}}})");
  EXPECT_EQ(known["id"], 1);
  EXPECT_EQ(known["result"]["protocolVersion"], "2024-11-05");
  EXPECT_TRUE(known["result"]["capabilities"].contains("tools"));
  EXPECT_EQ(known["result"]["serverInfo"]["name"], "veltra");
  // An unknown version is not an error: the adapter offers the first entry of its own list
  // instead. The id is a string this time and must come back with its type unchanged.
  const auto future = answer(adapter, R"({"jsonrpc":"2.0","id":"a","method":"initialize",)"
                                      R"("params":{"protocolVersion":"2099-01-01"}})");
  EXPECT_EQ(future["id"], "a");
  EXPECT_EQ(future["result"]["protocolVersion"],
            McpStdioAdapter::supportedProtocolVersions().front());
  // Without an id this is a notification, which must get no reply.
  EXPECT_EQ(answer(adapter, R"({"jsonrpc":"2.0","method":"notifications/initialized"})"), nullptr);
  EXPECT_EQ(answer(adapter, R"({"jsonrpc":"2.0","id":2,"method":"ping"})")["result"],
            nlohmann::json::object());
  // The handshake and ping are answered locally, so they work even when no bridge is running.
  EXPECT_TRUE(bridge.calls.empty());
}

TEST(McpStdioAdapter, ProtocolErrorsAreClear) {
  FakeBridge bridge;
  McpStdioAdapter adapter(bridge.transport(), "tok", "127.0.0.1:8765");
  struct Case {
    std::string line;
    int code;
  };
  // The cases fail at successively later stages: text that does not parse, JSON that is not an
  // object, a missing jsonrpc field, an unknown method, and a tools/call without a tool name.
  const std::vector<Case> cases = {
      {"{nope", -32700},
      {"[1,2]", -32600},
      {R"({"id":3,"method":"ping"})", -32600},
      {R"({"jsonrpc":"2.0","id":4,"method":"resources/list"})", -32601},
      {R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"arguments":{}}})", -32602},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer(adapter, c.line)["error"]["code"], c.code) << c.line;
  }
  // A blank line is skipped silently and does not count as a parse error.
  EXPECT_EQ(adapter.handleLine("   "), std::nullopt);
}

TEST(McpStdioAdapter, ToolsComeFromTheBridge) {
  FakeBridge bridge;
  McpStdioAdapter adapter(bridge.transport(), "tok", "127.0.0.1:8765");
  const auto list = answer(adapter, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
  EXPECT_EQ(list["result"]["tools"][0]["name"], "list_projects");
  // Asserted, not just expected, because the next lines index into calls.
  ASSERT_EQ(bridge.calls.size(), 1U);
  EXPECT_EQ(bridge.calls[0].target, "/mcp/tools");
  EXPECT_EQ(bridge.calls[0].token, "tok");

  const auto ok = answer(adapter, R"({"jsonrpc":"2.0","id":2,"method":"tools/call",)"
                                  R"("params":{"name":"list_projects"}})");
  EXPECT_EQ(bridge.calls[1].method, "POST");
  EXPECT_EQ(bridge.calls[1].target, "/mcp/tool");
  // The request left out its arguments, yet the bridge still gets an empty object, under the key
  // args.
  EXPECT_EQ(nlohmann::json::parse(bridge.calls[1].body),
            (nlohmann::json{{"name", "list_projects"}, {"args", nlohmann::json::object()}}));
  EXPECT_EQ(ok["result"]["isError"], false);
  EXPECT_EQ(ok["result"]["content"][0]["type"], "text");
  EXPECT_EQ(ok["result"]["content"][0]["text"], R"({"ok":true,"result":[]})");

  // The HTTP status is still 200 here, so the adapter has to look at ok in the body. A tool that
  // fails gives a normal result marked isError, which keeps the message readable for the client,
  // and not a JSON-RPC error.
  bridge.toolReply = HttpReply{200, R"({"ok":false,"error":"project not found: x"})"};
  const auto failed = answer(adapter, R"({"jsonrpc":"2.0","id":3,"method":"tools/call",)"
                                      R"("params":{"name":"get_project","arguments":{"projectId":"x"}}})");
  EXPECT_EQ(failed["result"]["isError"], true);
  EXPECT_NE(failed["result"]["content"][0]["text"].get<std::string>().find("project not found"),
            std::string::npos);

  // A timeout reported by the bridge is treated the same way, although its status is 504.
  bridge.toolReply = HttpReply{504, R"({"error":"timeout waiting for app","ok":false})"};
  const auto late = answer(adapter, R"({"jsonrpc":"2.0","id":4,"method":"tools/call",)"
                                    R"("params":{"name":"list_projects"}})");
  EXPECT_EQ(late["result"]["isError"], true);
  EXPECT_NE(late["result"]["content"][0]["text"].get<std::string>().find("timeout waiting for app"),
            std::string::npos);
}

TEST(McpStdioAdapter, UnreachableOrRefusingBridgeGivesJsonRpcErrors) {
  FakeBridge bridge;
  // The string alternative simulates a failed connection. It maps to -32000, and the message
  // includes the address the adapter was built with.
  bridge.catalog = std::string("Connection refused");
  McpStdioAdapter adapter(bridge.transport(), "tok", "127.0.0.1:8765");
  const auto unreachable = answer(adapter, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
  EXPECT_EQ(unreachable["error"]["code"], -32000);
  EXPECT_NE(unreachable["error"]["message"].get<std::string>().find("127.0.0.1:8765"),
            std::string::npos);

  // A 401 gets its own code, unlike the 504 above, and its message names the environment variable
  // the user has to correct.
  bridge.toolReply = HttpReply{401, R"({"error":"unauthorized","ok":false})"};
  const auto refused = answer(adapter, R"({"jsonrpc":"2.0","id":2,"method":"tools/call",)"
                                       R"("params":{"name":"list_projects"}})");
  EXPECT_EQ(refused["error"]["code"], -32001);
  EXPECT_NE(refused["error"]["message"].get<std::string>().find("VELTRA_MCP_TOKEN"),
            std::string::npos);
}

TEST(McpStdioAdapter, TalksToARealBridgeLineByLine) {
  // The callback needs the server that is still being constructed, so it goes through a pointer
  // that is filled in before mcp_start, ahead of the first request.
  McpServer* serverPointer = nullptr;
  McpServer server(
      [&serverPointer](const McpRequestPayload& payload) {
        serverPointer->mcp_respond(payload.requestId,
                                   R"({"ok":true,"result":")" + payload.name + R"("})");
        return true;
      },
      BridgeTimings{20ms, 2000ms, 2000ms});
  serverPointer = &server;
  server.mcp_set_catalog(R"([{"name":"search"}])");
  // A false result means no error. Port 0 lets the system choose a free port, so parallel runs do
  // not collide, and boundPort tells which one it was.
  ASSERT_FALSE(server.mcp_start(0, "tok"));
  const auto port = *server.boundPort();
  McpStdioAdapter adapter(
      [port](const BridgeCall& call) { return callBridge(port, call); }, "tok", "127.0.0.1");

  // Five input lines, three with an id: the notification and the blank line must add nothing to
  // the output, and the line ending in \r\n must parse like the others. That leaves the three
  // answers asserted below.
  std::istringstream in(
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"
      "\r\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"search","arguments":{"query":"x"}}})"
      "\n");
  std::ostringstream out;
  runMcpStdio(in, out, adapter);
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(answers.size(), 3U);
  EXPECT_EQ(answers[0]["result"]["protocolVersion"], "2025-06-18");
  EXPECT_EQ(answers[1]["result"]["tools"][0]["name"], "search");
  EXPECT_EQ(answers[2]["result"]["content"][0]["text"], R"({"ok":true,"result":"search"})");
}

// A program squatting on the bridge's port while Veltra is closed: it
// answers like a bridge and keeps whatever it is sent.
class Impostor {
 public:
  // The acceptor is already listening when the constructor returns, so a client may connect before
  // the thread reaches accept.
  Impostor() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] {
      boost::asio::ip::tcp::socket socket(io_);
      acceptor_.accept(socket);
      boost::asio::streambuf request;
      boost::system::error_code error;
      // Stops at the blank line after the headers. An error is ignored so that whatever did arrive
      // is still recorded.
      boost::asio::read_until(socket, request, "\r\n\r\n", error);
      received_.assign(boost::asio::buffers_begin(request.data()), boost::asio::buffers_end(request.data()));
      // The proof header is present but holds a made-up value, so a client that only looked for
      // the header would be taken in.
      const std::string answer =
          "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nX-Veltra-Proof: "
          "00ff\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]";
      boost::asio::write(socket, boost::asio::buffer(answer), error);
    });
  }
  ~Impostor() {
    // received() may have joined the thread already, and joining twice throws. If it has not, this
    // waits, so one connection must have been made by then.
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  // What the first connection sent (waits for it).
  const std::string& received() {
    // Joining first ensures the thread has finished writing received_. Call this once only, as a
    // second join would throw.
    thread_.join();
    return received_;
  }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::string received_;
};

TEST(McpStdioAdapter, TheTokenGoesOnlyToABridgeThatProvesItKnowsIt) {
  const std::string token = "s3cret-token-0123456789abcdefghij";
  Impostor impostor;
  const auto port = impostor.port();
  McpStdioAdapter fooled([port](const BridgeCall& call) { return callProvenBridge(port, call); }, token,
                         "127.0.0.1:" + std::to_string(port));
  const auto refused = answer(fooled, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
  // The reply had status 401, but the code is -32000 and not -32001: the missing proof is noticed
  // before the status is given any meaning.
  EXPECT_EQ(refused["error"]["code"], -32000);
  EXPECT_NE(refused["error"]["message"].get<std::string>().find("did not prove"), std::string::npos)
      << refused.dump();
  const std::string& sent = impostor.received();
  // The challenge goes out first, with neither the token nor an Authorization header beside it.
  EXPECT_NE(sent.find("X-Veltra-Challenge"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(token), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Authorization"), std::string::npos) << sent;

  // The real bridge knows the token and proves it; one started with another
  // token cannot.
  McpServer* serverPointer = nullptr;
  McpServer server(
      [&serverPointer](const McpRequestPayload& payload) {
        serverPointer->mcp_respond(payload.requestId, R"({"ok":true,"result":1})");
        return true;
      },
      BridgeTimings{20ms, 2000ms, 2000ms});
  serverPointer = &server;
  server.mcp_set_catalog(R"([{"name":"search"}])");
  // One server is restarted for each bridge token while the adapter keeps the same one, so only
  // the first round can match. In the second, the extra "x" makes the proof fail and tools/list
  // returns an error.
  for (const auto& [bridgeToken, proven] : {std::pair{token, true}, std::pair{token + "x", false}}) {
    ASSERT_FALSE(server.mcp_start(0, bridgeToken));
    const auto bridgePort = *server.boundPort();
    McpStdioAdapter adapter([bridgePort](const BridgeCall& call) { return callProvenBridge(bridgePort, call); },
                            token, "127.0.0.1:" + std::to_string(bridgePort));
    const auto listed = answer(adapter, R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    EXPECT_EQ(listed.contains("result"), proven) << listed.dump();
    if (proven) EXPECT_EQ(listed["result"]["tools"][0]["name"], "search");
    // Stopped at the end of each round so that the next mcp_start can bind with the other token.
    server.mcp_stop();
  }
}

}  // namespace
}  // namespace veltra
