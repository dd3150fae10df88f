#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_result.h"

namespace veltra {

class AssistantBridge;
class AuthStore;
class ChatImporter;
class ProjectStore;
class SyncEngine;

// Command-line requests the host serves itself (the rest are assistant tools
// and settings commands, see bridge/engine_commands.h). `path`: an absolute
// file name, read or written by the engine.
inline constexpr const char* kBackupExportCommand = "backup.export";  // args {path}
inline constexpr const char* kBackupImportCommand = "backup.import";  // args {path}
inline constexpr const char* kExportPdfCommand = "export.pdf";            // args {projectId, path}
inline constexpr const char* kExportMarkdownCommand = "export.markdown";  // args {projectId, path}
// args {path} (a chat export or page) or {link}, and {intoRoot}.
inline constexpr const char* kImportChatsCommand = "import.chats";
// Push, then pull; answers when the run has ended.
inline constexpr const char* kSyncNowCommand = "sync.now";
// The mirror's state: {status, lastSyncedAt, lastError}.
inline constexpr const char* kSyncStatusCommand = "sync.status";

// The cloud account and its mirror; both null when the run has none.
struct CloudServices {
  AuthStore* account = nullptr;
  SyncEngine* sync = nullptr;
};

// Whether the request may run long (a backup of many pictures, a long PDF).
bool isLongCommand(const std::string& name);

// Runs one command-line request on the engine thread and calls `reply` once,
// maybe later. `progress`, when given, hears how far a chat import got.
void runCommandLineRequest(ProjectStore& store, AssistantBridge& bridge, ChatImporter& chats, CloudServices cloud,
                           const std::string& name,
                           const nlohmann::json& args, std::function<void(const ToolResult&)> reply,
                           std::function<void(std::size_t done, std::size_t total)> progress = {});

}  // namespace veltra
