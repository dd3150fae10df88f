/*
 * Dispatches a command-line request by name: reading a setting, writing one, reporting the bridge
 * endpoint, or running a tool. The whole dispatch is the call given to answerWhenStored, so each
 * command replies through the same storage check.
 */
#include "bridge/engine_commands.h"

#include "bridge/assistant_bridge.h"
#include "bridge/call_tool.h"
#include "bridge/setting_commands.h"
#include "core/project_store.h"

namespace veltra {

namespace {

// A missing or non-string name, or args that are not an object, gives an empty name instead of an
// exception.
std::string settingName(const nlohmann::json& args) {
  return args.is_object() && args.contains("name") && args["name"].is_string()
             ? args["name"].get<std::string>()
             : std::string();
}

}  // namespace

void runEngineCommand(ProjectStore& store, AssistantBridge& bridge, const std::string& name,
                      const nlohmann::json& args, std::function<void(const ToolResult&)> reply) {
  answerWhenStored(
      store,
      [&]() -> ToolResult {
        if (name == kSettingsGetCommand) return getSetting(store, settingName(args));
        if (name == kBridgeEndpointCommand) {
          const WorkspaceSettings& settings = store.state().settings;
          // Enabled needs both the setting and a running bridge. The port is the bound one, or the
          // configured one when nothing is bound.
          return ToolResult::success({{"enabled", settings.mcpEnabled() && bridge.running()},
                                      {"port", bridge.boundPort().value_or(settings.mcpPort())}});
        }
        if (name == kSettingsSetCommand) {
          // An absent value is passed on as null.
          const nlohmann::json value =
              args.is_object() && args.contains("value") ? args["value"] : nlohmann::json();
          ToolResult result = setSetting(store, settingName(args), value);
          // Storing this setting is not enough: if the bridge did not start, the success becomes a
          // failure carrying that reason.
          if (result.ok && settingName(args) == "mcp") {
            if (auto refused = refuseBridgeThatDidNotStart(store, bridge)) {
              return ToolResult::failure(*refused);
            }
          }
          return result;
        }
        return bridge.runTool(name, args);
      },
      std::move(reply));
}

}  // namespace veltra
