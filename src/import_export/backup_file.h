#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/entities.h"

namespace veltra {

class SqliteDatabase;

// The version of the backup file this program writes and reads.
inline constexpr int kBackupSchemaVersion = 1;
// Largest backup text read (pictures make backups big; memory bounds them).
inline constexpr std::size_t kMaxBackupBytes = 512 * 1024 * 1024;
// Deepest nesting of arrays and objects a backup may hold.
inline constexpr int kMaxBackupDepth = 512;
// Longest id of a project, task or folder.
inline constexpr std::size_t kMaxBackupIdLength = 256;

// A text that is not an acceptable backup; what() says what is wrong with it.
class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a backup holds (or held).
struct BackupSummary {
  std::size_t projects = 0;
  std::size_t folders = 0;
  std::size_t tasks = 0;
  std::size_t pictures = 0;
};

struct ExportedBackup {
  std::string text;
  Millis exportedAt = 0;
  BackupSummary summary;
};

// The whole stored workspace as backup text (JSON, two-space indentation):
// `projects` (live and trashed, each document carrying its pictures as data
// URLs), `folders`, `tasks` (with `projectId`), `meta` (every entry except
// `images-migrated`), `images` (hash -> data URL of every stored picture a
// canvas refers to: canvases keep their references), `exportedAt` = `now`
// and `schemaVersion`. Reads everything in one transaction. Throws
// StorageError.
ExportedBackup exportJSON(SqliteDatabase& db, Millis now);

// Replaces every record of `projects`, `tasks`, `folders`, `meta` and
// `images` (and empties the outbox) with the backup's, in one transaction.
// Date-only due dates move to the end of their day in the backup's zone (its
// meta `timezone`, else `deviceZone`); pictures embedded in documents are
// stored once each, created at `now`, and replaced by references. A text that
// is not an acceptable backup throws BackupError and changes nothing; a
// storage failure throws StorageError and changes nothing.
BackupSummary importJSON(SqliteDatabase& db, std::string_view text, const std::string& deviceZone,
                         Millis now);

// "veltra-backup-2025-01-31T18-05-09.json" for that UTC time.
std::string backupFileName(Millis exportedAt);

}  // namespace veltra
