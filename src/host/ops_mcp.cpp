// The settings screen's assistant-bridge section over the channel. The
// bridge token is a secret: it leaves the engine only in the answer to
// `query.mcpAccess` (state events carry `hasToken` instead), and never in a
// log line or an error message.
#include "bridge/assistant_bridge.h"
#include "bridge/mcp_settings_ops.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/executable_path.h"

namespace veltra {
namespace {

constexpr const char* kLockedMessage = "the assistant bridge is enabled: disable it first";

}  // namespace

void registerMcpOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

  table.addOutcome("mcp.toggle", [&store, bridge = context.bridge](const OpArgs&) {
    store.setMcpSettings(mcpTogglePatch(store.state().settings, {}));
    if (bridge) {
      if (auto refused = refuseBridgeThatDidNotStart(store, *bridge)) return OpOutcome::failure(*refused);
    }
    return OpOutcome::success();
  });
  table.addOutcome("mcp.regenerateToken", [&store](const OpArgs&) {
    const auto patch = mcpRegenerateTokenPatch(store.state().settings, {});
    if (!patch) return OpOutcome::failure(kLockedMessage);
    store.setMcpSettings(*patch);
    return OpOutcome::success();
  });
  table.addOutcome("mcp.setPort", [&store](const OpArgs& args) {
    const nlohmann::json entered = args.has("port") ? args.value("port") : nlohmann::json();
    const auto patch = mcpPortPatch(store.state().settings, entered);
    if (!patch) return OpOutcome::failure(kLockedMessage);
    store.setMcpSettings(*patch);
    return OpOutcome::success();
  });
  table.add("query.mcpAccess",
            [&store, executable = runningExecutablePath()](const OpArgs&) -> nlohmann::json {
              const WorkspaceSettings& settings = store.state().settings;
              const std::string token = settings.mcpToken();
              return {{"enabled", settings.mcpEnabled()},
                      {"port", settings.mcpPort()},
                      {"token", token},
                      {"clientConfig", mcpClientConfig(settings.mcpPort(), token, executable)}};
            });
}

}  // namespace veltra
