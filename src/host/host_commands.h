#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class AssistantBridge;
class ProjectStore;

// Command-line requests the host serves itself (the rest are assistant tools
// and settings commands, see bridge/engine_commands.h). `path`: an absolute
// file name, read or written by the engine.
inline constexpr const char* kBackupExportCommand = "backup.export";  // args {path}
inline constexpr const char* kBackupImportCommand = "backup.import";  // args {path}
inline constexpr const char* kExportPdfCommand = "export.pdf";            // args {projectId, path}
inline constexpr const char* kExportMarkdownCommand = "export.markdown";  // args {projectId, path}

// Whether the request may run long (a backup of many pictures, a long PDF).
bool isLongCommand(const std::string& name);

// Runs one command-line request on the engine thread and calls `reply` once,
// maybe later.
void runCommandLineRequest(ProjectStore& store, AssistantBridge& bridge, const std::string& name,
                           const nlohmann::json& args, std::function<void(const ToolResult&)> reply);

}  // namespace veltra
