/*
 * Carries out a sync on a worker thread: the outbox is pushed as rows, then the rows changed since
 * a stored cursor are pulled and merged by change time. Network calls happen on the worker, while
 * database work is sent to the storage thread through onStorage, which blocks until the job is
 * done. Failures and stop requests travel as exceptions up to runSync or pushOnly, which turn them
 * into results. An account's first run on a device pulls first, then queues and pushes everything
 * local, and marks itself done at the end.
 */
#include "cloud/sync_run.h"

#include <algorithm>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "cloud/rest_tables.h"
#include "cloud/storage_objects.h"
#include "cloud/sync_tables.h"
#include "core/entities.h"
#include "core/image_table.h"
#include "core/outbox_table.h"
#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/sqlite_statement.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"

namespace veltra {

namespace {

using nlohmann::json;

constexpr const char* kCursorKey = "sync:cursor";
constexpr const char* kBootstrappedKey = "sync:bootstrapped";
constexpr const char* kPicturesMigratedKey = "images-storage-migrated";
// Rows per upsert request: a first run of a big workspace would otherwise
// send one body of many megabytes.
constexpr std::size_t kRowsPerUpsert = 500;

// A failed step: the message the status shows, and whether the service gave no answer.
struct SyncFailure : std::runtime_error {
  SyncFailure(const std::string& message, bool offline) : std::runtime_error(message), offline(offline) {}
  bool offline;
};

// Names the step in the message and carries over whether the network was at fault, which decides
// between the offline and the error status.
[[noreturn]] void fail(const std::string& step, const CloudError& error) {
  throw SyncFailure(step + ": " + error.message, error.network);
}

// Checked between requests, so a request under way is finished first. The exception ends the run
// as a failure that is not an offline one.
void stopIfAsked(const std::atomic<bool>& stopping) {
  if (stopping) throw SyncFailure("stopped", false);
}

// Runs `job` on the storage thread and waits for its result.
template <typename Result>
Result onStorage(StorageQueue& storage, std::function<Result(StorageSession&)> job) {
  // Shared because a std::promise cannot be copied, while the closure holding it may have to be.
  // An exception in the job is stored in the promise and thrown again by get() on the waiting
  // thread. Calling this on the storage thread itself would wait forever.
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  storage.post([promise, job = std::move(job)](StorageSession& session) {
    try {
      if constexpr (std::is_void_v<Result>) {
        job(session);
        promise->set_value();
      } else {
        promise->set_value(job(session));
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future.get();
}

json readMeta(SqliteDatabase& db, const char* key) { return storedMetaValue(db, key); }

// The bookkeeping entries are not synced: the plain repository writes them.
void writeMeta(SqliteDatabase& db, const char* key, const json& value) { ProjectRepository(db).setMeta(key, value); }

// ---- Push ----

struct PushBatch {
  // Kept unchanged so that pushOutbox can later compare each with what the outbox holds by then.
  std::vector<OutboxEntry> entries;                            // as read
  std::vector<std::pair<std::string, std::vector<OutgoingRow>>> upserts;  // per table, first-seen order
  std::vector<std::pair<std::string, std::vector<std::string>>> deletes;
};

// Searches linearly, which suits the handful of tables. The reference is valid only until the next
// new group, since emplace_back can move the groups; callers use it at once.
template <typename Item>
std::vector<Item>& groupOf(std::vector<std::pair<std::string, std::vector<Item>>>& groups, const std::string& table) {
  const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == table; });
  if (found != groups.end()) return found->second;
  return groups.emplace_back(table, std::vector<Item>{}).second;
}

PushBatch readPushBatch(StorageSession& session, const std::string& userId) {
  PushBatch batch;
  batch.entries = session.listOutbox();
  for (const auto& entry : batch.entries) {
    if (entry.op == OutboxOp::Delete) {
      groupOf(batch.deletes, entry.table).push_back(entry.entityId);
    } else if (auto row = outgoingRow(session.database(), entry, userId)) {
      groupOf(batch.upserts, entry.table).push_back(std::move(*row));
    }
  }
  return batch;
}

// Sends the outbox; returns how many entries were sent.
std::size_t pushOutbox(const SyncRunInput& input, StorageQueue& storage, const Clock& clock,
                       const std::atomic<bool>& stopping) {
  const std::string userId = input.userId;
  PushBatch batch = onStorage<PushBatch>(storage, [userId](StorageSession& session) { return readPushBatch(session, userId); });
  if (batch.entries.empty()) return 0;
  for (auto& [table, rows] : batch.upserts) {
    json body = json::array();
    for (auto& outgoing : rows) {
      stopIfAsked(stopping);
      // The picture goes up before its row: if the upload fails, the exception comes before the
      // row is sent.
      if (outgoing.upload) {
        const ImageUpload& upload = *outgoing.upload;
        if (auto error = uploadObject(input.config, input.accessToken, std::string(kImagesBucket), upload.path,
                                      upload.bytes, upload.contentType)) {
          fail("image upload " + outgoing.row.value("hash", std::string()), *error);
        }
      }
      body.push_back(std::move(outgoing.row));
      // 1200 rows go out as 500, 500 and 200. With exactly 1000 the body is empty after the second
      // request, and the check after the loop prevents a third.
      if (body.size() == kRowsPerUpsert) {
        if (auto error = upsertRows(input.config, input.accessToken, table, body)) fail("push upsert " + table, *error);
        body = json::array();
      }
    }
    if (!body.empty()) {
      if (auto error = upsertRows(input.config, input.accessToken, table, body)) fail("push upsert " + table, *error);
    }
  }
  // One time for all deletions of this push. It is the time of sending, not the one in the outbox
  // entry.
  const Millis now = clock.nowMs();
  for (const auto& [table, ids] : batch.deletes) {
    stopIfAsked(stopping);
    if (auto error = markRowsDeleted(input.config, input.accessToken, table, ids, now)) {
      fail("push delete " + table, *error);
    }
  }
  // Only the entries still as they were read: one rewritten meanwhile holds
  // a newer change, which the next push sends.
  auto sent = std::make_shared<std::vector<OutboxEntry>>(std::move(batch.entries));
  // Reached only when every request succeeded. After a failure all entries stay queued, and the
  // next push sends again even those that had arrived.
  onStorage<void>(storage, [sent](StorageSession& session) {
    std::vector<OutboxKey> unchanged;
    for (const auto& entry : *sent) {
      // Compares the whole entry. One that was replaced or removed during the push no longer
      // matches and is left alone.
      if (session.readOutboxEntry(entry.key()) == entry) unchanged.push_back(entry.key());
    }
    session.deleteOutboxEntries(unchanged);
  });
  return sent->size();
}

// ---- Pull ----

struct TablePull {
  // The cursor for the next pull: rows with a later change time will be asked for again.
  Millis next = 0;
  bool applied = false;
  std::vector<PictureFetch> fetches;
  std::vector<PictureRemoval> removals;
};

TablePull settlePulledRows(StorageSession& session, std::string_view table, const json& rows, Millis since,
                           const std::set<std::string>& heldProjects) {
  // Takes the rows in ascending change time and writes those newer than the local state. `next`
  // follows the rows until a held project appears. With `since` 100 and rows at 110, 120 (held)
  // and 130, it stops at 110 although the row at 130 can still be written, and the next pull
  // brings 120 and 130 again.
  SqliteDatabase& db = session.database();
  OutboxTable outbox(db);
  TablePull pull;
  pull.next = since;
  bool held = false;
  SqliteTransaction transaction(db);
  for (const auto& row : rows) {
    // A missing or non-numeric time counts as `since`.
    const Millis updatedAt = row.is_object() && row.value("updated_at", json()).is_number()
                                 ? row["updated_at"].get<Millis>()
                                 : since;
    const auto key = row.is_object() ? pulledRowKey(table, row) : std::nullopt;
    if (!key) {
      std::cerr << "[sync] skipped a pulled row of " << table << " without its key\n";
      if (!held) pull.next = std::max(pull.next, updatedAt);
      continue;
    }
    const OutboxKey outboxKey{std::string(table), *key};
    const auto pending = outbox.get(outboxKey);
    // A change still in the outbox is compared by its own time; otherwise the time stored with the
    // local data counts.
    const auto reference = pending ? std::optional<Millis>(pending->updatedAt) : storedChangeTime(db, table, *key);
    if (!remoteRowWins(updatedAt, reference)) {
      // The local version stays, but the row has been dealt with and need not come again.
      if (!held) pull.next = updatedAt;
      continue;
    }
    if (table == "projects" && heldProjects.contains(*key)) {
      // Being typed in: this row and the later ones come again next time.
      held = true;
      continue;
    }
    try {
      // Writing can call for a picture to be downloaded or removed. That is only noted here, since
      // the network has no place on the storage thread; pullChanges does it afterwards.
      const PulledRowFollowUp followUp = writePulledRow(db, table, row);
      if (const auto* fetch = std::get_if<PictureFetch>(&followUp)) pull.fetches.push_back(*fetch);
      if (const auto* removal = std::get_if<PictureRemoval>(&followUp)) pull.removals.push_back(*removal);
      // The pulled row has beaten the queued change, so that change must not be pushed any more. A
      // row that writePulledRow rejects jumps past this line and keeps its entry.
      if (pending) outbox.remove(outboxKey);
      pull.applied = true;
    } catch (const std::invalid_argument& error) {
      std::cerr << "[sync] skipped a pulled row of " << table << ": " << error.what() << '\n';
    }
    // Also reached for a rejected row, so one bad row does not come back with each pull.
    if (!held) pull.next = updatedAt;
  }
  // The table's rows and the removed outbox entries are committed together. An exception other
  // than invalid_argument leaves before this point.
  transaction.commit();
  return pull;
}

// `applied` is set as soon as a table's rows are written, so that a pull
// failing later still has the store take in what it wrote.
void pullChanges(const SyncRunInput& input, StorageQueue& storage, const std::atomic<bool>& stopping,
                 bool& applied) {
  json cursor = onStorage<json>(storage, [](StorageSession& session) { return readMeta(session.database(), kCursorKey); });
  // A missing or damaged cursor restarts every table from 0, which fetches all rows again.
  if (!cursor.is_object()) cursor = json::object();
  const std::set<std::string> heldProjects(input.heldProjects.begin(), input.heldProjects.end());
  for (const auto tableName : kSyncPullOrder) {
    stopIfAsked(stopping);
    const std::string table(tableName);
    const auto stored = cursor.find(table);
    // 0 for a table without a stored position, as on the first pull.
    const Millis since = stored != cursor.end() && stored->is_number() ? stored->get<Millis>() : 0;
    auto selected = selectRowsSince(input.config, input.accessToken, table, since);
    if (const auto* error = std::get_if<CloudError>(&selected)) fail("pull " + table, *error);
    auto rows = std::make_shared<json>(std::move(std::get<json>(selected)));
    // The rows are shared so that copying the closure does not copy them. heldProjects can be
    // captured by reference because onStorage waits for the job to end.
    TablePull pull = onStorage<TablePull>(storage, [rows, table, since, &heldProjects](StorageSession& session) {
      return settlePulledRows(session, table, *rows, since, heldProjects);
    });
    // Set before the downloads: if one of the later steps throws, the caller still knows that rows
    // were written.
    applied = applied || pull.applied;
    for (const auto& fetch : pull.fetches) {
      stopIfAsked(stopping);
      auto downloaded = downloadObject(input.config, input.accessToken, std::string(kImagesBucket), fetch.path);
      const auto* object = std::get_if<StoredObject>(&downloaded);
      if (!object) continue;  // a picture that cannot be fetched is skipped
      if (auto record = pictureRecordOf(fetch, object->bytes)) {
        onStorage<void>(storage, [record = std::move(*record)](StorageSession& session) { session.putImage(record); });
      }
    }
    for (const auto& removal : pull.removals) {
      removeObjects(input.config, input.accessToken, std::string(kImagesBucket), {removal.path});  // errors ignored
    }
    cursor[table] = pull.next;
  }
  // Written once, after all tables. If a later table fails, the earlier ones are pulled from their
  // old position next time, and remoteRowWins judges the repeated rows anew.
  onStorage<void>(storage, [cursor](StorageSession& session) { writeMeta(session.database(), kCursorKey, cursor); });
}

// ---- First run and pictures ----

void queueEverything(StorageSession& session, Millis now) {
  // Queues each local entity as an upsert with its own change time, so old data does not look
  // freshly changed when versions are compared. The creation time stands in for a missing change
  // time, and 0 for both missing.
  SqliteDatabase& db = session.database();
  OutboxTable outbox(db);
  SqliteTransaction transaction(db);
  const auto queue = [&](const char* table, const char* sql) {
    SqliteStatement select = db.prepare(sql);
    while (select.step()) {
      outbox.put({table, select.columnText(0), OutboxOp::Upsert, select.columnOptionalInt(1).value_or(0)});
    }
  };
  queue("projects", "SELECT id, coalesce(updatedAt, createdAt) FROM projects");
  queue("tasks", "SELECT id, coalesce(updatedAt, createdAt) FROM tasks");
  queue("folders", "SELECT id, coalesce(updatedAt, createdAt) FROM folders");
  queue("images", "SELECT hash, createdAt FROM images");
  SqliteStatement keys = db.prepare("SELECT key FROM meta");
  while (keys.step()) {
    const std::string key = keys.columnText(0);
    // Only the key is read here, so settings are queued with the current time. Keys that are not
    // synced, such as this file's bookkeeping, must be kept out by isSyncedMetaKey.
    if (isSyncedMetaKey(key)) outbox.put({"kv_settings", key, OutboxOp::Upsert, now});
  }
  transaction.commit();
}

void queuePicturesOnce(StorageSession& session) {
  SqliteDatabase& db = session.database();
  // An absent mark, or one with another value than true, counts as not done.
  if (readMeta(db, kPicturesMigratedKey) == json(true)) return;
  OutboxTable outbox(db);
  SqliteTransaction transaction(db);
  SqliteStatement select = db.prepare("SELECT hash, createdAt FROM images");
  while (select.step()) {
    outbox.put({"images", select.columnText(0), OutboxOp::Upsert, select.columnOptionalInt(1).value_or(0)});
  }
  // In the same transaction as the queued entries, so the mark cannot be stored without them.
  writeMeta(db, kPicturesMigratedKey, true);
  transaction.commit();
}

SyncOutcome failedWith(const std::string& message, bool offline) {
  // Starts from a fresh outcome with `applied` at its default, which is why runSync saves that
  // flag and puts it back.
  SyncOutcome outcome;
  outcome.error = message.empty() ? "sync failed" : message;
  outcome.offline = offline;
  return outcome;
}

}  // namespace

SyncOutcome runSync(const SyncRunInput& input, StorageQueue& storage, const Clock& clock,
                    const std::atomic<bool>& stopping) {
  SyncOutcome outcome;
  try {
    // The stored mark is read only for an activation; a timer or realtime run takes the ordinary
    // path without asking.
    const bool firstRun = input.activation && onStorage<bool>(storage, [](StorageSession& session) {
                            return readMeta(session.database(), kBootstrappedKey) != json(true);
                          });
    if (firstRun) {
      // The account's rows first (newer ones replace older local ones), then everything of this device.
      pullChanges(input, storage, stopping, outcome.applied);
      const Millis now = clock.nowMs();
      onStorage<void>(storage, [now](StorageSession& session) { queueEverything(session, now); });
      pushOutbox(input, storage, clock, stopping);
      onStorage<void>(storage, [](StorageSession& session) {
        // Set only after the push has succeeded, so a first run that fails is repeated at the next
        // activation. The picture mark goes with it because queueEverything has included the
        // images already.
        writeMeta(session.database(), kBootstrappedKey, true);
        writeMeta(session.database(), kPicturesMigratedKey, true);
      });
      return outcome;
    }
    if (input.activation) onStorage<void>(storage, queuePicturesOnce);
    // Pushing first empties the outbox of what was sent, so the pull meets only changes made since
    // then as pending.
    pushOutbox(input, storage, clock, stopping);
    pullChanges(input, storage, stopping, outcome.applied);
  } catch (const SyncFailure& failure) {
    const bool applied = outcome.applied;
    outcome = failedWith(failure.what(), failure.offline);
    outcome.applied = applied;
  } catch (const std::exception& error) {
    const bool applied = outcome.applied;
    outcome = failedWith(error.what(), false);
    outcome.applied = applied;
  }
  return outcome;
}

// Skips the pull and all first-run steps. A stop request also comes back as an error text, since
// it is thrown like the failures.
std::optional<std::string> pushOnly(const SyncRunInput& input, StorageQueue& storage, const Clock& clock,
                                    const std::atomic<bool>& stopping) {
  try {
    pushOutbox(input, storage, clock, stopping);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

void forgetSyncProgress(StorageSession& session) {
  // Removes what belongs to the account that is leaving: unsent changes, the first-run mark and
  // the cursor. The next sign-in therefore pulls from 0 and queues everything again. The picture
  // mark may stay, because that first run queues the images anyway.
  session.clearOutbox();
  SqliteStatement remove = session.database().prepare("DELETE FROM meta WHERE key IN (?1, ?2)");
  remove.bind(1, std::string(kBootstrappedKey)).bind(2, std::string(kCursorKey)).run();
}

}  // namespace veltra
