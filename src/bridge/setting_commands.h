#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class ProjectStore;

// One workspace setting read or written by name from outside the interface
// (the command line). Names are the settings' stored names ("theme", "mcp",
// ...); values are their JSON forms. Engine thread only.

// The setting's current value; failure "unknown setting: {name}".
ToolResult getSetting(const ProjectStore& store, const std::string& name);

// Applies `value` through the store's setter for `name` (records are merged
// into the current ones) and returns the resulting value. A value of the
// wrong shape fails with a message and changes nothing.
ToolResult setSetting(ProjectStore& store, const std::string& name, const nlohmann::json& value);

}  // namespace veltra
