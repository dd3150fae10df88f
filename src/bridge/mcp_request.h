#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

// The `mcp:request` event: one forwarded tool call.
struct McpRequestPayload {
  std::uint64_t requestId = 0;
  std::string name;
  nlohmann::json args;  // as the assistant sent it, or an empty object

  nlohmann::ordered_json toJson() const;
};

// Delivers `mcp:request` to the engine. Returns false when the event cannot
// be delivered at all; the answer comes back later through `mcp_respond`.
// Called on the bridge's serving thread.
using McpRequestSink = std::function<bool(const McpRequestPayload&)>;

// The bridge's waits. Fixed in the product; injectable so tests need not
// wait for real.
struct BridgeTimings {
  // How often an idle serving loop checks whether it was stopped.
  std::chrono::milliseconds pollInterval{500};
  // How long a forwarded call waits for its reply.
  std::chrono::milliseconds replyWait{15000};
  // How long a connection may take to send one request.
  std::chrono::milliseconds readTimeout{30000};
};

}  // namespace veltra
