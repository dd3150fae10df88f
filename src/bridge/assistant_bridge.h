#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/mcp_server.h"
#include "bridge/tool_handlers.h"
#include "bridge/tool_result.h"
#include "core/clock.h"
#include "core/subscription.h"

namespace veltra {

class ProjectStore;

// The engine's side of the assistant bridge: the bridge server, whose
// forwarded calls run as tools on the engine thread and are answered with
// `mcp_respond`. Built, used and destroyed on the engine thread.
class AssistantBridge {
 public:
  AssistantBridge(ProjectStore& store, Executor engine, ToolDocuments documents,
                  BridgeTimings timings = {}, IdGenerator makeId = {});
  ~AssistantBridge();  // stops the server before the handlers go away
  AssistantBridge(const AssistantBridge&) = delete;
  AssistantBridge& operator=(const AssistantBridge&) = delete;

  // Sends the catalog, then starts the listener. Returns the error text.
  std::optional<std::string> startMcpBridge(std::uint16_t port, const std::string& token);
  void stopMcpBridge();

  bool running() const { return server_->running(); }
  // Why the last start failed (the port in use, say); cleared by a stop or a
  // start that succeeds.
  const std::optional<std::string>& startError() const { return startError_; }
  std::optional<std::uint16_t> boundPort() const { return server_->boundPort(); }
  // Runs one tool directly (the command line's path; engine thread).
  ToolResult runTool(const std::string& name, const nlohmann::json& args);

 private:
  ToolHandlers handlers_;
  Executor engine_;
  // Tells work posted to the engine thread whether this object still lives.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<McpServer> server_;
  std::optional<std::string> startError_;
};

// After a change of the `mcp` settings (the activation below has already
// acted on it): when the bridge was to run but could not start, switches it
// off again and answers the reason for the caller, so enabling a bridge on a
// port in use is an error to whoever asked rather than a line in the log.
std::optional<std::string> refuseBridgeThatDidNotStart(ProjectStore& store,
                                                       const AssistantBridge& bridge);

// Keeps the bridge in line with the `mcp` settings once the workspace is
// loaded: enabled with a token -> running on the configured port with that
// token (restarted when port or token change); otherwise stopped. Failures
// are logged with "MCP bridge" and otherwise ignored.
class AssistantBridgeActivation {
 public:
  AssistantBridgeActivation(ProjectStore& store, AssistantBridge& bridge);
  AssistantBridgeActivation(const AssistantBridgeActivation&) = delete;
  AssistantBridgeActivation& operator=(const AssistantBridgeActivation&) = delete;
  // Stops following the settings (shutdown); the bridge stays as it is.
  void stop() { subscription_ = Subscription(); }

 private:
  struct Wanted {
    bool hydrated = false;
    bool enabled = false;
    int port = 0;
    std::string token;
    friend bool operator==(const Wanted&, const Wanted&) = default;
  };
  static Wanted wantedOf(const StoreState& state);
  void apply(const Wanted& wanted);

  AssistantBridge& bridge_;
  std::optional<Wanted> applied_;
  Subscription subscription_;
};

}  // namespace veltra
