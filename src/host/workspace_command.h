#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

// Runs one command-line request (a tool, or settings.get / settings.set) on
// the workspace of the data directory: through the running engine when one
// holds the directory, else on an engine started in this process (loaded,
// run, pending writes flushed, storage drained). Returns the result, or the
// text of why nothing could run.
std::variant<ToolResult, std::string> runWorkspaceCommand(
    const std::optional<std::string>& dataDirFlag, const std::string& name,
    const nlohmann::json& args);

}  // namespace veltra
