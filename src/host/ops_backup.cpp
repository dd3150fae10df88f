// Backups from the settings dialog: the page gets the backup text and its
// file name (to download), hands back a chosen file's text to import, and, in
// the desktop window, the native dialogs save or pick the file.
#include <cstdio>

#include "host/backup_files.h"
#include "host/channel_ops.h"
#include "host/file_dialogs.h"
#include "import_export/backup.h"

namespace veltra {
namespace {

// Saving and opening share this request and so filter on the same pattern and type. Opening leaves
// the suggested name empty.
FileDialogRequest backupDialog(std::string title, std::string suggestedName = {}) {
  return {std::move(title), std::move(suggestedName), "JSON", {"*.json"}, {"application/json"}};
}

nlohmann::json summaryJson(const BackupSummary& summary) {
  return {{"projects", summary.projects},
          {"folders", summary.folders},
          {"tasks", summary.tasks},
          {"pictures", summary.pictures}};
}

}  // namespace

void registerBackupOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const EngineFileDialogs* dialogs = context.fileDialogs;

  table.addAsync("backup.export", [&store](const OpArgs&, OpReply reply) {
    exportBackup(store, [reply](BackupOutcome<ExportedBackup> outcome) {
      // The outcome holds either an error text or the value. Once get_if has found no error,
      // std::get on the next line cannot throw.
      if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
      auto& exported = std::get<ExportedBackup>(outcome);
      reply(OpOutcome::success({{"fileName", backupFileName(exported.exportedAt)}, {"text", std::move(exported.text)}}));
    });
  });

  // `text`: the backup file's text. Answers once the workspace is replaced.
  table.addAsync("backup.import", [&store](const OpArgs& args, OpReply reply) {
    // `text` is read before the import starts, so a missing argument throws while OpTable::call
    // can still turn it into a reply, and the workspace is not touched.
    importBackup(store, args.string("text"), [reply](BackupOutcome<BackupSummary> outcome) {
      if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
      reply(OpOutcome::success(summaryJson(std::get<BackupSummary>(outcome))));
    });
  });

  table.addAsync("backup.saveFile", [&store, dialogs](const OpArgs& args, OpReply reply) {
    const std::string title = args.stringOr("title", "Backup");
    // Tested before the export starts, so no backup is built when there is no dialog to save it
    // with.
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no save dialog"));
    exportBackup(store, [dialogs, title, reply](BackupOutcome<ExportedBackup> outcome) {
      if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
      auto& exported = std::get<ExportedBackup>(outcome);
      // The dialog's callback may run after this one has returned, so the text needs an owner of
      // its own. Sharing it keeps it alive until the last copy of the callback is gone, and
      // copying the callback does not copy the backup.
      auto text = std::make_shared<std::string>(std::move(exported.text));
      dialogs->chooseSaveFile(backupDialog(title, backupFileName(exported.exportedAt)),
                              [reply, text](std::optional<std::filesystem::path> path) {
                                // No path means that nothing was chosen. That is answered as a
                                // success with `saved` false, so the page can tell it from a
                                // failed write.
                                if (!path) return reply(OpOutcome::success(nlohmann::json{{"saved", false}}));
                                // The returned value is set only on failure. Its detail goes to
                                // the error stream, while the page gets a general message.
                                if (const auto error = writeBackupFile(*path, *text)) {
                                  std::fprintf(stderr, "[backup] cannot write the backup: %s\n", error->c_str());
                                  return reply(OpOutcome::failure("could not write the file"));
                                }
                                reply(OpOutcome::success(nlohmann::json{{"saved", true}}));
                              });
    });
  });

  // The chosen file's text, for the page to confirm and then `backup.import`.
  table.addAsync("backup.openFile", [dialogs](const OpArgs& args, OpReply reply) {
    const std::string title = args.stringOr("title", "Backup");
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no open dialog"));
    dialogs->chooseOpenFile(backupDialog(title), [reply](std::optional<std::filesystem::path> path) {
      // As with saving, closing the dialog without a choice is a success; `cancelled` takes the
      // place of `text` in the answer.
      if (!path) return reply(OpOutcome::success(nlohmann::json{{"cancelled", true}}));
      auto text = readBackupFile(*path);
      // The result is read by position and not by type: index 0 holds the file's contents and
      // index 1 the error text. Here the page gets the same error text as the log.
      if (text.index() == 1) {
        std::fprintf(stderr, "[backup] %s\n", std::get<1>(text).c_str());
        return reply(OpOutcome::failure(std::get<1>(text)));
      }
      reply(OpOutcome::success(nlohmann::json{{"text", std::move(std::get<0>(text))}}));
    });
  });
}

}  // namespace veltra
