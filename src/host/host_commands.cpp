/*
 * Takes a command by name, picks its handler and turns the outcome into one ToolResult. Account,
 * sync, backup, export and chat import commands are handled first, and any other name goes on to
 * the engine commands. Some handlers answer before they return and others through a callback, so
 * the reply is moved along with the work, and each branch returns once it has passed it on. Files
 * are read and written here by the engine, which is why their paths must be absolute.
 */
#include "host/host_commands.h"
#include "host/sync_commands.h"

#include <filesystem>

#include "bridge/engine_commands.h"
#include "cloud/sync_engine.h"
#include "core/project_store.h"
#include "host/account_commands.h"
#include "host/backup_files.h"
#include "host/chat_files.h"
#include "host/limited_file.h"
#include "host/project_export_commands.h"
#include "import_export/backup.h"

namespace veltra {

namespace {

nlohmann::ordered_json commandSummary(const std::string& path, const BackupSummary& summary) {
  return {{"path", path},
          {"projects", summary.projects},
          {"folders", summary.folders},
          {"tasks", summary.tasks},
          {"pictures", summary.pictures}};
}

// A missing path, one that is not a string, and arguments that are not an object all give an empty
// string, so callers need just one emptiness test.
std::string pathArgument(const nlohmann::json& args) {
  return args.is_object() && args.contains("path") && args["path"].is_string() ? args["path"].get<std::string>()
                                                                                 : std::string();
}

// The file is written only once the whole backup text is ready, so an export that fails earlier
// leaves the path untouched.
void exportToFile(ProjectStore& store, const std::string& path, std::function<void(const ToolResult&)> reply) {
  exportBackup(store, [path, reply = std::move(reply)](BackupOutcome<ExportedBackup> outcome) {
    if (const auto* error = std::get_if<std::string>(&outcome)) return reply(ToolResult::failure(*error));
    const auto& exported = std::get<ExportedBackup>(outcome);
    if (const auto error = writeBackupFile(path, exported.text)) return reply(ToolResult::failure(*error));
    reply(ToolResult::success(commandSummary(path, exported.summary)));
  });
}

void importFromFile(ProjectStore& store, const std::string& path, std::function<void(const ToolResult&)> reply) {
  auto text = readBackupFile(path);
  // Alternative 0 holds the file's text, alternative 1 the message of why it could not be read.
  if (text.index() == 1) return reply(ToolResult::failure(std::get<1>(text)));
  // Refused here so that the user sees the file's name with the reason.
  if (std::get<0>(text).empty()) return reply(ToolResult::failure(path + " is empty"));
  importBackup(store, std::move(std::get<0>(text)),
               [path, reply = std::move(reply)](BackupOutcome<BackupSummary> outcome) {
                 if (const auto* error = std::get_if<std::string>(&outcome)) {
                   return reply(ToolResult::failure(*error));
                 }
                 reply(ToolResult::success(commandSummary(path, std::get<BackupSummary>(outcome))));
               });
}

// Reads the file (or takes the link) and imports every chat in it. A success
// holds {projectIds, folderId, folderName, projects: [{id, name}]}.
void importChats(ProjectStore& store, ChatImporter& chats, const nlohmann::json& args,
                 std::function<void(const ToolResult&)> reply, ChatImporter::Progress progress) {
  // The link is only the starting value: when a path is given too, the file's content replaces it.
  std::string text = args.value("link", std::string());
  const std::string path = pathArgument(args);
  if (!path.empty()) {
    if (!std::filesystem::path(path).is_absolute()) {
      return reply(ToolResult::failure("the import command needs an absolute path"));
    }
    // The size limit stops an oversized file from being loaded whole into memory.
    auto read = readLimitedFile(path, kMaxChatFileBytes, "a chat export");
    if (read.index() == 1) return reply(ToolResult::failure(std::get<1>(read)));
    text = std::move(std::get<0>(read));
  }
  // The callback keeps the store by reference, so the store must outlive the import.
  chats.importAll(std::move(text), args.value("intoRoot", false), std::move(progress),
                  [&store, reply = std::move(reply)](std::optional<ChatImportFailure> failure,
                                                     const ChatImportOutcome& imported) {
                    // An import can fail in two ways, with a failure code that is turned into text
                    // here or with a ready message in the outcome; either one ends the command
                    // without a result.
                    if (failure) return reply(ToolResult::failure(std::string(chatFailureMessage(*failure))));
                    if (imported.error) return reply(ToolResult::failure(*imported.error));
                    nlohmann::ordered_json result = chatImportJson(imported);
                    nlohmann::ordered_json projects = nlohmann::ordered_json::array();
                    for (const std::string& id : imported.projectIds) {
                      // Names are looked up when the import has ended. An id whose project is no
                      // longer in the store is left out, so `projects` can be shorter than
                      // `projectIds`.
                      if (const ProjectPtr project = store.state().findProject(id)) {
                        projects.push_back({{"id", id}, {"name", project->name}});
                      }
                    }
                    result["projects"] = std::move(projects);
                    // folderName is present only when the import reports a folder and the store
                    // still has it.
                    if (imported.folderId) {
                      if (const FolderPtr folder = store.state().findFolder(*imported.folderId)) {
                        result["folderName"] = folder->name;
                      }
                    }
                    reply(ToolResult::success(std::move(result)));
                  });
}

}  // namespace

// A new command that may take long has to be added to this list; names not in it, such as
// export.markdown, count as short.
bool isLongCommand(const std::string& name) {
  return name == kBackupExportCommand || name == kBackupImportCommand || name == kExportPdfCommand ||
         name == kImportChatsCommand;
}

void runCommandLineRequest(ProjectStore& store, AssistantBridge& bridge, ChatImporter& chats, CloudServices cloud,
                           const std::string& name,
                           const nlohmann::json& args, std::function<void(const ToolResult&)> reply,
                           std::function<void(std::size_t done, std::size_t total)> progress) {
  // Account commands come first and receive the account pointer as it is, which may be null.
  if (isAccountCommand(name)) return runAccountCommand(cloud.account, store, name, args, std::move(reply));
  if (name == kSyncStatusCommand) {
    // The state is read through this pointer, so a run without sync has to answer here.
    if (!cloud.sync) return reply(ToolResult::failure("cloud sync is not configured in this build"));
    return reply(ToolResult::success(nlohmann::ordered_json(syncStateJson(cloud.sync->state()))));
  }
  if (name == kSyncNowCommand) {
    // Copied out because the callback may run after the `cloud` parameter is gone.
    SyncEngine* sync = cloud.sync;
    return runSyncNow(cloud.account, sync, [sync, reply = std::move(reply)](const std::optional<std::string>& error) {
      // The state is read when the run has ended, so the answer describes the mirror after the
      // sync. The pointer is used only when there was no error.
      reply(error ? ToolResult::failure(*error) : ToolResult::success(nlohmann::ordered_json(syncStateJson(sync->state()))));
    });
  }
  if (name == kImportChatsCommand) return importChats(store, chats, args, std::move(reply), std::move(progress));
  if (name == kBackupExportCommand || name == kBackupImportCommand) {
    const std::string path = pathArgument(args);
    // A relative name such as "backup.json" would resolve against the engine's working directory,
    // not that of the user who typed it.
    if (path.empty() || !std::filesystem::path(path).is_absolute()) {
      return reply(ToolResult::failure("the backup command needs an absolute path"));
    }
    if (name == kBackupExportCommand) return exportToFile(store, path, std::move(reply));
    return importFromFile(store, path, std::move(reply));
  }
  if (name == kExportPdfCommand || name == kExportMarkdownCommand) {
    const std::string path = pathArgument(args);
    if (path.empty() || !std::filesystem::path(path).is_absolute()) {
      return reply(ToolResult::failure("the export command needs an absolute path"));
    }
    const std::string projectId = args.value("projectId", std::string());
    // The PDF export takes the reply along and may answer later; the Markdown export returns its
    // result, which is sent at once.
    if (name == kExportPdfCommand) return exportPdfToFile(store, projectId, path, std::move(reply));
    return reply(exportMarkdownToFile(store, projectId, path));
  }
  // Reached by every name not matched above, so a new host command must be tested for before this
  // line.
  runEngineCommand(store, bridge, name, args, std::move(reply));
}

}  // namespace veltra
