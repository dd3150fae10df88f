/*
 * Opens the database on first use and hands out the repository and the outbox and image tables on
 * top of it. Nearly every call passes through `database()`, which opens and upgrades on demand, so
 * a caller needs no setup step. The sync flag decides which kind of repository is built and
 * whether outbox entries are recorded; listing, reading and deleting entries works in either
 * state.
 */
#include "core/storage_session.h"

#include "core/image_table.h"
#include "core/outbox_recording_repository.h"
#include "core/outbox_table.h"
#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/storage_schema.h"

namespace veltra {

StorageSession::StorageSession(std::filesystem::path databasePath, const Clock& clock)
    : databasePath_(std::move(databasePath)), clock_(clock) {}

// Members go in reverse order of declaration, so `outboxCallback_` would be destroyed before the
// repository, whose own callback reaches it through `notifyOutbox`. Resetting here ends the
// repository while everything it refers to still exists.
StorageSession::~StorageSession() { repository_.reset(); }

SqliteDatabase& StorageSession::database() {
  if (!db_) {
    // Kept in a local until the upgrade succeeds: if opening or upgrading throws, `db_` stays null
    // and the next call starts over.
    SqliteDatabase opened = SqliteDatabase::open(databasePath_);
    upgradeSchema(opened, clock_.nowMs());
    db_ = std::make_unique<SqliteDatabase>(std::move(opened));
  }
  return *db_;
}

Repository& StorageSession::repository() {
  if (!repository_) {
    SqliteDatabase& db = database();
    if (syncActive_) {
      // The lambda looks up `outboxCallback_` only when it runs, so a callback set after the
      // repository was built is still called.
      repository_ =
          std::make_unique<OutboxRecordingRepository>(db, clock_, [this] { notifyOutbox(); });
    } else {
      repository_ = std::make_unique<ProjectRepository>(db);
    }
  }
  return *repository_;
}

void StorageSession::setSyncActive(bool active) {
  syncActive_ = active;
  // References obtained from `repository()` before this call dangle afterwards; fetch it again
  // after each switch.
  repository_.reset();  // rebuilt lazily with the matching kind
}

void StorageSession::setOutboxCallback(std::function<void()> callback) {
  outboxCallback_ = std::move(callback);
}

void StorageSession::notifyOutbox() {
  if (outboxCallback_) outboxCallback_();
}

void StorageSession::recordOutbox(const OutboxEntry& entry) {
  // Tested before `database()`, so a call while sync is inactive does not even open the database.
  if (!syncActive_) return;
  OutboxTable(database()).put(entry);
  notifyOutbox();
}

std::vector<OutboxEntry> StorageSession::listOutbox() { return OutboxTable(database()).list(); }

std::optional<OutboxEntry> StorageSession::readOutboxEntry(const OutboxKey& key) {
  return OutboxTable(database()).get(key);
}

void StorageSession::deleteOutboxEntry(const OutboxKey& key) {
  OutboxTable(database()).remove(key);
}

void StorageSession::deleteOutboxEntries(const std::vector<OutboxKey>& keys) {
  OutboxTable(database()).removeMany(keys);
}

void StorageSession::clearOutbox() { OutboxTable(database()).clear(); }

std::optional<ImageRecord> StorageSession::readImage(const std::string& hash) {
  return ImageTable(database()).get(hash);
}

bool StorageSession::saveImageRecord(const ImageRecord& record) {
  SqliteDatabase& db = database();
  // Image and outbox entry share one transaction, so an image saved during sync is not stored
  // without its entry.
  SqliteTransaction transaction(db);
  const bool written = ImageTable(db).putIfAbsent(record);
  const bool recordsOutbox = written && syncActive_;
  if (recordsOutbox) {
    OutboxTable(db).put({"images", record.hash, OutboxOp::Upsert, record.createdAt});
  }
  transaction.commit();
  // Notified only after the commit, so the callback finds the entry already stored.
  if (recordsOutbox) notifyOutbox();
  return written;
}

void StorageSession::putImage(const ImageRecord& record) { ImageTable(database()).put(record); }

void StorageSession::deleteImage(const std::string& hash) { ImageTable(database()).remove(hash); }

std::vector<std::string> StorageSession::imageHashes() { return ImageTable(database()).hashes(); }

}  // namespace veltra
