#pragma once

#include <functional>
#include <string>
#include <variant>

#include "import_export/backup_file.h"

namespace veltra {

class ProjectStore;

// The outcome of a backup operation: its result, or the message of why it
// failed (a BackupError's text for a file that is not an acceptable backup).
template <typename Result>
using BackupOutcome = std::variant<Result, std::string>;

// The whole workspace as backup text, buffered document edits included.
// `done` runs on the engine thread.
void exportBackup(ProjectStore& store, std::function<void(BackupOutcome<ExportedBackup>)> done);

// Replaces the workspace with the backup's, in storage and in the store (open
// editors reload). A text that is not an acceptable backup changes nothing;
// the reason is logged as "[backup] import failed: ..." and handed to `done`.
void importBackup(ProjectStore& store, std::string text, std::function<void(BackupOutcome<BackupSummary>)> done);

}  // namespace veltra
