#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/repository.h"
#include "core/storage_records.h"

namespace veltra {

class SqliteDatabase;

// Everything the storage thread owns: the database connection (opened and
// upgraded on first use), the current repository and the sync flag. Used by
// the storage thread only, through StorageQueue jobs. Calls that need the
// database throw StorageError when it cannot be opened; the next call tries
// again.
class StorageSession {
 public:
  StorageSession(std::filesystem::path databasePath, const Clock& clock);
  ~StorageSession();
  StorageSession(const StorageSession&) = delete;
  StorageSession& operator=(const StorageSession&) = delete;

  // The repository for workspace writes: outbox-recording while sync is
  // active, plain otherwise.
  Repository& repository();
  SqliteDatabase& database();
  const Clock& clock() const { return clock_; }

  // Switches outbox recording on or off; the repository is replaced by a
  // fresh one of the matching kind.
  void setSyncActive(bool active);
  bool isSyncActive() const { return syncActive_; }
  // Called (on the storage thread) after outbox entries were recorded.
  void setOutboxCallback(std::function<void()> callback);

  // Outbox access. `recordOutbox` does nothing while sync is inactive.
  void recordOutbox(const OutboxEntry& entry);
  std::vector<OutboxEntry> listOutbox();
  std::optional<OutboxEntry> readOutboxEntry(const OutboxKey& key);
  void deleteOutboxEntry(const OutboxKey& key);
  void deleteOutboxEntries(const std::vector<OutboxKey>& keys);
  void clearOutbox();

  // Image records.
  std::optional<ImageRecord> readImage(const std::string& hash);
  // Puts the record unless one with its hash exists and, when it was put while
  // sync is active, records images/hash/upsert at its creation time. Returns
  // whether the record was written.
  bool saveImageRecord(const ImageRecord& record);
  // Puts or replaces a record (images pulled from the cloud, backups).
  void putImage(const ImageRecord& record);
  void deleteImage(const std::string& hash);
  std::vector<std::string> imageHashes();

 private:
  void notifyOutbox();

  std::filesystem::path databasePath_;
  const Clock& clock_;
  std::unique_ptr<SqliteDatabase> db_;
  std::unique_ptr<Repository> repository_;  // destroyed before db_
  bool syncActive_ = false;
  std::function<void()> outboxCallback_;
};

}  // namespace veltra
