#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/tool_result.h"

namespace veltra {

class ProjectStore;
class ToolHandlers;

// Runs the tool `name`: looks it up ("unknown tool: {name}"), treats null
// args as {}, validates them (messages joined by "; "), runs the handler and
// wraps its value or its error message; a handler that throws leaves the
// store as it was. Never throws.
ToolResult callTool(const std::string& name, const nlohmann::json& args, ToolHandlers& handlers);

// Runs `call` (a tool or a settings command of a peer) so that its answer
// means stored: as one unit of the store, joined by the document writes
// buffered so far, replying once the unit is in the database, or with
// "the change could not be saved: <reason>" when it could not be written.
void answerWhenStored(ProjectStore& store, const std::function<ToolResult()>& call,
                      std::function<void(const ToolResult&)> reply);

// The envelope's JSON text as sent to the bridge.
std::string toolResultText(const ToolResult& result);

}  // namespace veltra
