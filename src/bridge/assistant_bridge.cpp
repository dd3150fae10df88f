/*
 * Connects the MCP server to the workspace's tools and keeps it in line with the settings. A
 * forwarded call passes from the server's callback to the engine executor, runs there through
 * callTool and is answered by its request id once its writes are stored. The activation follows
 * the store and stops or restarts the server when the wanted settings change. A failed start
 * leaves its text in startError_, which refuseBridgeThatDidNotStart turns into a switched-off
 * setting and a reason.
 */
#include "bridge/assistant_bridge.h"

#include <cstdio>

#include "bridge/call_tool.h"
#include "bridge/tool_catalog.h"
#include "core/project_store.h"

namespace veltra {

AssistantBridge::AssistantBridge(ProjectStore& store, Executor engine, ToolDocuments documents,
                                 BridgeTimings timings, IdGenerator makeId)
    : handlers_(store, std::move(documents), std::move(makeId)), engine_(std::move(engine)) {
  // Held weakly so that queued work does not prolong the token's life; that work tests it before
  // touching a member.
  std::weak_ptr<int> alive = alive_;
  server_ = std::make_unique<McpServer>(
      [this, alive](const McpRequestPayload& payload) {
        // False means there is no executor to take the call; true means only that it was queued,
        // not that it ran.
        if (!engine_) return false;
        engine_([this, alive, payload] {
          // A call arriving after the bridge stopped (shutdown) is not run.
          if (!alive.lock() || !server_->running()) return;
          // The answer waits until the call's writes are in the database.
          answerWhenStored(
              handlers_.store(), [&] { return callTool(payload.name, payload.args, handlers_); },
              [this, alive, requestId = payload.requestId](const ToolResult& result) {
                // The bridge may have gone while the writes were pending, so the token is tested
                // again.
                if (alive.lock()) server_->mcp_respond(requestId, toolResultText(result));
              });
        });
        return true;
      },
      timings);
}

AssistantBridge::~AssistantBridge() {
  // The token expires first, so work still queued finds the bridge gone instead of using the
  // destroyed server.
  alive_.reset();
  server_.reset();
}

std::optional<std::string> AssistantBridge::startMcpBridge(std::uint16_t port,
                                                           const std::string& token) {
  server_->mcp_set_catalog(catalogJson());
  startError_ = server_->mcp_start(port, token);
  return startError_;
}

void AssistantBridge::stopMcpBridge() {
  startError_.reset();
  server_->mcp_stop();
}

std::optional<std::string> refuseBridgeThatDidNotStart(ProjectStore& store,
                                                       const AssistantBridge& bridge) {
  const WorkspaceSettings& settings = store.state().settings;
  // A stop clears the start error, so a bridge left stopped for want of a token is not switched
  // off here.
  if (!settings.mcpEnabled() || bridge.running() || !bridge.startError()) return std::nullopt;
  std::string reason = "the assistant bridge could not start on port " +
                       std::to_string(settings.mcpPort()) + ": " + *bridge.startError();
  // The reason is built before this call, because switching off can make the activation stop the
  // bridge and clear startError.
  store.setMcpSettings({{"enabled", false}});
  return reason;
}

ToolResult AssistantBridge::runTool(const std::string& name, const nlohmann::json& args) {
  return callTool(name, args, handlers_);
}

AssistantBridgeActivation::AssistantBridgeActivation(ProjectStore& store, AssistantBridge& bridge)
    : bridge_(bridge) {
  subscription_ = store.subscribe([this](const StoreState&, const StoreState& after) {
    apply(wantedOf(after));
  });
  apply(wantedOf(store.state()));
}

AssistantBridgeActivation::Wanted AssistantBridgeActivation::wantedOf(const StoreState& state) {
  return Wanted{state.hydrated, state.settings.mcpEnabled(), state.settings.mcpPort(),
                state.settings.mcpToken()};
}

void AssistantBridgeActivation::apply(const Wanted& wanted) {
  // Store changes that leave these values alone end here, so they do not restart a running bridge
  // or retry a failed start.
  if (!wanted.hydrated || applied_ == wanted) return;
  applied_ = wanted;
  // A new port or token takes effect through a stop and a fresh start.
  bridge_.stopMcpBridge();
  if (!wanted.enabled || wanted.token.empty()) return;
  // Checked while still an int: the cast to 16 bits would turn 65537 into port 1.
  if (wanted.port < 1 || wanted.port > 65535) {
    std::fprintf(stderr, "[bridge] MCP bridge failed to start: invalid port %d\n", wanted.port);
    return;
  }
  if (const auto error = bridge_.startMcpBridge(static_cast<std::uint16_t>(wanted.port),
                                                wanted.token)) {
    std::fprintf(stderr, "[bridge] MCP bridge failed to start: %s\n", error->c_str());
  }
}

}  // namespace veltra
