#include "bridge/call_tool.h"

#include <exception>

#include "bridge/tool_catalog.h"
#include "bridge/tool_handlers.h"

namespace veltra {

ToolResult callTool(const std::string& name, const nlohmann::json& args, ToolHandlers& handlers) {
  const ToolDefinition* tool = findTool(name);
  if (!tool) return ToolResult::failure("unknown tool: " + name);
  const nlohmann::json& effectiveArgs = args.is_null() ? nlohmann::json::object() : args;
  const auto messages = validateToolArgs(tool->inputSchema, effectiveArgs);
  if (!messages.empty()) {
    std::string joined;
    for (const auto& message : messages) {
      if (!joined.empty()) joined += "; ";
      joined += message;
    }
    return ToolResult::failure(std::move(joined));
  }
  try {
    return ToolResult::success((handlers.*(tool->handler))(effectiveArgs));
  } catch (const std::exception& error) {
    return ToolResult::failure(error.what());
  }
}

std::string toolResultText(const ToolResult& result) {
  return result.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace veltra
