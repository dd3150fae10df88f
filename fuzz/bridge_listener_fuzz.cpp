// Raw bytes sent to a running bridge over loopback, the whole way through the
// HTTP parser, authentication, routing and the serving loop. The connection
// is half-closed after the bytes (a truncated request stays truncated).
// Invariants: the bridge answers or closes within its waits, a request that
// does not carry the token never reaches the engine, and the bridge keeps
// serving proper calls.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/mcp_server.h"
#include "bridge/raw_http.h"
#include "fuzz_check.h"

namespace {

using namespace veltra;
using namespace std::chrono_literals;

constexpr const char* kToken = "fuzz-token-3f9a";

// One bridge for the whole run (starting a listener per input would measure
// thread start-up, not parsing).
class RunningBridge {
 public:
  RunningBridge()
      : server_(
            [this](const McpRequestPayload& payload) {
              ++calls_;
              server_.mcp_respond(payload.requestId, R"({"ok":true,"result":[]})");
              return true;
            },
            BridgeTimings{20ms, 1000ms, 1000ms}) {
    if (const auto error = server_.mcp_start(0, kToken)) fuzz::fail("bridge did not start", *error);
    port_ = server_.boundPort().value_or(0);
  }

  std::uint16_t port() const { return port_; }
  int calls() const { return calls_.load(); }

 private:
  std::atomic<int> calls_{0};
  McpServer server_;
  std::uint16_t port_ = 0;
};

RunningBridge& bridge() {
  static RunningBridge running;
  return running;
}

void expectHealthy() {
  const std::string body = R"({"name":"list_projects"})";
  const std::string request = "POST /mcp/tool HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                              std::string(kToken) + "\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  const int before = bridge().calls();
  const std::string response = testing::rawExchange(bridge().port(), request, true, 5s);
  fuzz::check(response.starts_with("HTTP/1.1 200"), "bridge stopped serving proper calls", response);
  fuzz::check(bridge().calls() == before + 1, "a proper call was not forwarded exactly once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static long runs = 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int before = bridge().calls();
  const auto started = std::chrono::steady_clock::now();
  // Longer than every wait of the bridge above (read 1 s, reply 1 s).
  const std::string response = testing::rawExchange(bridge().port(), bytes, true, 4s);
  fuzz::check(std::chrono::steady_clock::now() - started < 3500ms,
              "the bridge neither answered nor closed within its waits", bytes);
  if (bytes.find(std::string("Bearer ") + kToken) == std::string::npos) {
    fuzz::check(bridge().calls() == before, "a request without the token reached the engine",
                bytes);
  }
  if (!response.empty()) {
    fuzz::check(response.starts_with("HTTP/1."), "answer is not HTTP", response);
  }
  if (++runs % 64 == 0) expectHealthy();
  return 0;
}
