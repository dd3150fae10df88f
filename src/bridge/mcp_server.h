#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/mcp_request.h"
#include "bridge/mcp_state.h"

namespace veltra {

class BridgeListener;

// The assistant bridge's host side: a token-protected HTTP server on
// 127.0.0.1 serving GET /mcp/tools (the catalog) and POST /mcp/tool (a tool
// call forwarded to the engine as `mcp:request`, answered by `mcp_respond`).
// The four commands may be called from any thread.
class McpServer {
 public:
  explicit McpServer(McpRequestSink sink, BridgeTimings timings = {});
  ~McpServer();  // stops every listener; calls still waiting end with 504
  McpServer(const McpServer&) = delete;
  McpServer& operator=(const McpServer&) = delete;

  // Starts a listener on 127.0.0.1:port unless one is running (then nothing
  // changes). Returns the error text when the port cannot be bound or the
  // token is empty.
  std::optional<std::string> mcp_start(std::uint16_t port, const std::string& token);
  // Stops the listener: the port is released at once and the listener never
  // serves another request; a call in progress is still answered.
  void mcp_stop();
  void mcp_set_catalog(std::string catalog);
  // Hands `result` to the call waiting under `requestId`; a late or unknown
  // id is dropped silently.
  void mcp_respond(std::uint64_t requestId, std::string result);

  bool running() const { return state_->running.load(); }
  // Port of the running listener (useful after starting on port 0).
  std::optional<std::uint16_t> boundPort() const;

 private:
  std::shared_ptr<McpState> state_;
  McpRequestSink sink_;
  BridgeTimings timings_;
  mutable std::mutex lifecycle_;  // start and stop, never the state's fields
  std::unique_ptr<BridgeListener> current_;
  std::vector<std::unique_ptr<BridgeListener>> retiring_;
};

}  // namespace veltra
