#include "host/host_commands.h"

#include <filesystem>

#include "bridge/engine_commands.h"
#include "host/backup_files.h"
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

std::string pathArgument(const nlohmann::json& args) {
  return args.is_object() && args.contains("path") && args["path"].is_string() ? args["path"].get<std::string>()
                                                                                 : std::string();
}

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
  if (text.index() == 1) return reply(ToolResult::failure(std::get<1>(text)));
  if (std::get<0>(text).empty()) return reply(ToolResult::failure(path + " is empty"));
  importBackup(store, std::move(std::get<0>(text)),
               [path, reply = std::move(reply)](BackupOutcome<BackupSummary> outcome) {
                 if (const auto* error = std::get_if<std::string>(&outcome)) {
                   return reply(ToolResult::failure(*error));
                 }
                 reply(ToolResult::success(commandSummary(path, std::get<BackupSummary>(outcome))));
               });
}

}  // namespace

bool isLongCommand(const std::string& name) {
  return name == kBackupExportCommand || name == kBackupImportCommand || name == kExportPdfCommand;
}

void runCommandLineRequest(ProjectStore& store, AssistantBridge& bridge, const std::string& name,
                           const nlohmann::json& args, std::function<void(const ToolResult&)> reply) {
  if (name == kBackupExportCommand || name == kBackupImportCommand) {
    const std::string path = pathArgument(args);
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
    if (name == kExportPdfCommand) return exportPdfToFile(store, projectId, path, std::move(reply));
    return reply(exportMarkdownToFile(store, projectId, path));
  }
  runEngineCommand(store, bridge, name, args, std::move(reply));
}

}  // namespace veltra
