#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/tool_schema.h"

namespace veltra {

class ToolHandlers;

// Runs one tool on validated arguments; throws ToolError to refuse.
using ToolHandler = nlohmann::ordered_json (ToolHandlers::*)(const nlohmann::json& args);

struct ToolDefinition {
  std::string name;
  std::string description;  // read by the assistant verbatim
  ObjectSchema inputSchema;
  ToolHandler handler = nullptr;
};

// The thirteen tools, in catalog order.
const std::vector<ToolDefinition>& toolCatalog();

// The tool with exactly this name, or nullptr.
const ToolDefinition* findTool(std::string_view name);

// The catalog as sent to the bridge: a compact JSON array of
// {name, description, inputSchema}.
std::string catalogJson();

}  // namespace veltra
