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
  std::string proof;  // the X-Veltra-Proof header, when sent
};

struct BridgeCall {
  std::string method = "GET";
  std::string target = "/mcp/tools";
  std::optional<std::string> token;  // sent as "Bearer <token>" when set
  std::string body;
  std::chrono::milliseconds timeout{20000};
  std::optional<std::string> challenge;  // sent as X-Veltra-Challenge when set
};

// Sends one HTTP/1.1 request to 127.0.0.1:port and reads the answer. Returns
// the error text when the bridge cannot be reached or does not answer in
// time.
std::variant<HttpReply, std::string> callBridge(std::uint16_t port, const BridgeCall& call);

// As `callBridge`, but a call carrying a token is sent only after whatever
// listens on the port has proved it knows that token (bridge_http.h): a
// program squatting on the port while Veltra is closed never receives it.
std::variant<HttpReply, std::string> callProvenBridge(std::uint16_t port, const BridgeCall& call);

}  // namespace veltra
