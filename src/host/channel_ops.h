#pragma once

#include "host/app_info.h"
#include "host/op_table.h"

namespace veltra {

class AssistantBridge;
class AuthStore;
class ChatImporter;
class Clock;
class EngineFileDialogs;
class ImageStore;
class MentionLabelKeeper;
class ProjectStore;
class StatePublisher;
class SyncEngine;
class ToastStore;
class Updater;

// What the op handlers work on. Everything lives on the engine thread.
struct OpContext {
  ProjectStore& store;
  ToastStore& toasts;
  const Clock& clock;
  const StatePublisher& publisher;
  AppInfo app;
  // Absent in tests that do not need them; the ops that use them are then
  // missing (images) or report that no dialog exists (file dialogs).
  ImageStore* images = nullptr;
  const EngineFileDialogs* fileDialogs = nullptr;
  // Told which documents are open in an editor (their labels follow saves).
  MentionLabelKeeper* mentionLabels = nullptr;
  // The assistant bridge, to report a start that failed to whoever enabled it.
  const AssistantBridge* bridge = nullptr;
  // Chat import (its ops are missing without it).
  ChatImporter* chats = nullptr;
  // The cloud account (its ops are missing without it).
  AuthStore* account = nullptr;
  // Its mirror in the cloud (the sync ops are missing without it).
  SyncEngine* sync = nullptr;
  // The self-update service (its ops are missing without it).
  Updater* updater = nullptr;
  // Ends the engine as a shutdown does, then starts the program again with
  // the same arguments (app.relaunch answers "not available" without it).
  std::function<void()> relaunch;
};

// The channel's op table: every operation and query the interface may call.
// Each group registers its ops in its own file (ops_*.cpp); docs/channel.md
// lists them all. To add a group, declare its register function here and
// call it from buildChannelOps.
OpTable buildChannelOps(const OpContext& context);

void registerProjectOps(OpTable& table, const OpContext& context);   // ops_projects.cpp
void registerFolderOps(OpTable& table, const OpContext& context);    // ops_folders.cpp
void registerTaskOps(OpTable& table, const OpContext& context);      // ops_tasks.cpp
void registerSettingsOps(OpTable& table, const OpContext& context);  // ops_settings.cpp
void registerQueryOps(OpTable& table, const OpContext& context);     // ops_queries.cpp
void registerAppOps(OpTable& table, const OpContext& context);       // ops_app.cpp
void registerDocumentOps(OpTable& table, const OpContext& context);  // ops_documents.cpp
void registerMarkdownOps(OpTable& table, const OpContext& context);  // ops_markdown.cpp
void registerImageOps(OpTable& table, const OpContext& context);     // ops_images.cpp
void registerSearchOps(OpTable& table, const OpContext& context);    // ops_search.cpp
void registerMcpOps(OpTable& table, const OpContext& context);       // ops_mcp.cpp
void registerMentionOps(OpTable& table, const OpContext& context);  // ops_mentions.cpp
void registerTaskKeyOps(OpTable& table, const OpContext& context);  // ops_task_keys.cpp
void registerCalendarOps(OpTable& table, const OpContext& context);  // ops_calendar.cpp
void registerBackupOps(OpTable& table, const OpContext& context);    // ops_backup.cpp
void registerPdfOps(OpTable& table, const OpContext& context);       // ops_pdf.cpp
void registerCanvasOps(OpTable& table, const OpContext& context);    // ops_canvas.cpp
void registerChatOps(OpTable& table, const OpContext& context);      // ops_chats.cpp
void registerAccountOps(OpTable& table, const OpContext& context);   // ops_account.cpp
void registerUpdateOps(OpTable& table, const OpContext& context);    // ops_updates.cpp
void registerSyncOps(OpTable& table, const OpContext& context);      // ops_sync.cpp

}  // namespace veltra
