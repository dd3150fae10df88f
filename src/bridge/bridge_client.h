#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltra {

struct HttpReply {
  int status = 0;
  std::string body;
};

struct BridgeCall {
  std::string method = "GET";
  std::string target = "/mcp/tools";
  std::optional<std::string> token;  // sent as "Bearer <token>" when set
  std::string body;
  std::chrono::milliseconds timeout{20000};
};

// Sends one HTTP/1.1 request to 127.0.0.1:port and reads the answer. Returns
// the error text when the bridge cannot be reached or does not answer in
// time.
std::variant<HttpReply, std::string> callBridge(std::uint16_t port, const BridgeCall& call);

}  // namespace veltra
