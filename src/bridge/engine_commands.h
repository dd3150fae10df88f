#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/tool_result.h"

namespace veltra {

class AssistantBridge;
class ProjectStore;

// Names of the command-line requests that are not assistant tools.
inline constexpr const char* kSettingsGetCommand = "settings.get";  // args {name}
inline constexpr const char* kSettingsSetCommand = "settings.set";  // args {name, value}
// Where the assistant bridge listens: {enabled, port} (never the token).
inline constexpr const char* kBridgeEndpointCommand = "mcp.endpoint";

// Runs one command-line request on the engine thread: an assistant tool by
// its name, or one of the settings commands above. Replies once its writes
// are in the database, or with an error when they could not be written.
void runEngineCommand(ProjectStore& store, AssistantBridge& bridge, const std::string& name,
                      const nlohmann::json& args, std::function<void(const ToolResult&)> reply);

}  // namespace veltra
