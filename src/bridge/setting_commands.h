#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class ProjectStore;

// One workspace setting read or written by name, for every door: the
// channel's setters, the command line and the assistant side all apply
// settings through this one table. Names are the settings' stored names
// ("theme", "mcp", ...); values are their JSON forms. Engine thread only.

// Checks `value` for the setting `name` and applies it through the store's
// setter (records are merged into the current ones). Answers why it was
// refused ("expected system, dark or light"), and then nothing changed.
std::optional<std::string> applySetting(ProjectStore& store, const std::string& name,
                                        const nlohmann::json& value);

// The setting's current value; failure "unknown setting: {name}".
ToolResult getSetting(const ProjectStore& store, const std::string& name);

// `applySetting`, answering the resulting value or the failure
// "invalid {name}: {why}" ("unknown setting: {name}" for a name not in the table).
ToolResult setSetting(ProjectStore& store, const std::string& name, const nlohmann::json& value);

}  // namespace veltra
