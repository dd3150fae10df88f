#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

// Runs one command-line request (a tool, or settings.get / settings.set) on
// the workspace of the data directory: through the running engine when one
// holds the directory, else on an engine started in this process (loaded,
// run, pending writes flushed, storage drained). Returns the result, or the
// text of why nothing could run. `progress` hears how far a long request
// got when it runs in this process (a running engine does not report it).
std::variant<ToolResult, std::string> runWorkspaceCommand(
    const std::optional<std::string>& dataDirFlag, const std::string& name,
    const nlohmann::json& args, std::function<void(std::size_t done, std::size_t total)> progress = {});

// Says on standard error why a command failed ("<command>: <reason>") and
// answers its exit code: 2 when the workspace could not be reached, 1 when
// the command was refused; 0 (and nothing said) when it succeeded.
int commandFailureCode(std::string_view command, const std::variant<ToolResult, std::string>& outcome);

}  // namespace veltra
