#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class ToolHandlers;

// Runs the tool `name`: looks it up ("unknown tool: {name}"), treats null
// args as {}, validates them (messages joined by "; "), runs the handler and
// wraps its value or its error message. Never throws.
ToolResult callTool(const std::string& name, const nlohmann::json& args, ToolHandlers& handlers);

// The envelope's JSON text as sent to the bridge.
std::string toolResultText(const ToolResult& result);

}  // namespace veltra
