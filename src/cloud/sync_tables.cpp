/*
 * Turns stored entities into the JSON rows a push sends, and pulled JSON rows back into SQLite
 * rows. On the way out, outgoingRow picks a builder by table name, and the builder reads the
 * entity as it stands now. On the way in, a caller can weigh storedChangeTime against the row with
 * remoteRowWins; writePulledRow makes no such check and overwrites what is stored. Nothing is kept
 * between calls but the database itself. Picture bytes take a side path: out as an ImageUpload,
 * back as a PictureFetch whose download pictureRecordOf turns into a record.
 */
#include "cloud/sync_tables.h"

#include <stdexcept>

#include "core/base64.h"
#include "core/image_data.h"
#include "core/image_table.h"
#include "core/sqlite_database.h"
#include "core/sqlite_statement.h"

namespace veltra {

namespace {

using nlohmann::json;

// Parses with exceptions off, so a damaged column becomes null and the rest of the entity can
// still be pushed. Stored text `null`, broken text such as `{"a":` and SQL NULL end up the same.
json parsedOrNull(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  json value = json::parse(*text, nullptr, false);
  return value.is_discarded() ? json(nullptr) : value;
}

json optionalInt(const SqliteStatement& row, int column) {
  const auto value = row.columnOptionalInt(column);
  return value ? json(*value) : json(nullptr);
}

json optionalText(const SqliteStatement& row, int column) {
  const auto value = row.columnOptionalText(column);
  return value ? json(*value) : json(nullptr);
}

json optionalBool(const SqliteStatement& row, int column) {
  const auto value = row.columnOptionalInt(column);
  return value ? json(*value != 0) : json(nullptr);
}

// The stored row of the entry's entity, or nullopt when it is gone.
std::optional<SqliteStatement> storedRowOf(SqliteDatabase& db, const char* sql, const OutboxEntry& entry) {
  // The statement is handed back still standing on its row, so a builder must keep it alive while
  // it reads columns.
  SqliteStatement select = db.prepare(sql);
  select.bind(1, entry.entityId);
  if (!select.step()) return std::nullopt;
  return select;
}

// A project marked deleted still has its row, so it goes out here with `deleted_at` set; only a
// missing row gives nullopt. The column numbers follow the SELECT list from 0, so a column added
// in the middle shifts each number after it.
std::optional<OutgoingRow> projectRow(SqliteDatabase& db, const OutboxEntry& entry) {
  auto found = storedRowOf(db,
                           "SELECT id, name, content, canvas, kind, folderId, textColor, fillColor, statusColors, "
                           "dateKey, createdAt, deletedAt FROM projects WHERE id = ?1",
                           entry);
  if (!found) return std::nullopt;
  const SqliteStatement& select = *found;
  json row = {{"id", select.columnText(0)},
              {"name", select.columnOptionalText(1).value_or("")},
              {"content", parsedOrNull(select.columnOptionalText(2))},
              {"canvas", parsedOrNull(select.columnOptionalText(3))},
              {"kind", optionalText(select, 4)},
              {"folder_id", optionalText(select, 5)},
              {"text_color", optionalText(select, 6)},
              {"fill_color", optionalText(select, 7)},
              {"status_colors", parsedOrNull(select.columnOptionalText(8))},
              {"date_key", optionalText(select, 9)},
              {"created_at", select.columnOptionalInt(10).value_or(0)},
              {"updated_at", entry.updatedAt},
              {"deleted_at", optionalInt(select, 11)}};
  return OutgoingRow{std::move(row), std::nullopt};
}

// No deletion time is read for tasks: one that is stored counts as alive and goes out with a null
// `deleted_at`.
std::optional<OutgoingRow> taskRow(SqliteDatabase& db, const OutboxEntry& entry) {
  auto found = storedRowOf(db,
                           "SELECT id, projectId, text, markId, status, priority, dueDate, dueHasTime, createdAt, "
                           "completedAt FROM tasks WHERE id = ?1",
                           entry);
  if (!found) return std::nullopt;
  const SqliteStatement& select = *found;
  json row = {{"id", select.columnText(0)},
              {"project_id", select.columnOptionalText(1).value_or("")},
              {"text", select.columnOptionalText(2).value_or("")},
              {"mark_id", optionalText(select, 3)},
              {"status", select.columnOptionalText(4).value_or("not_started")},
              {"priority", select.columnOptionalText(5).value_or("medium")},
              {"due_date", optionalInt(select, 6)},
              {"due_has_time", optionalBool(select, 7)},
              {"created_at", select.columnOptionalInt(8).value_or(0)},
              {"completed_at", optionalInt(select, 9)},
              {"updated_at", entry.updatedAt},
              {"deleted_at", nullptr}};
  return OutgoingRow{std::move(row), std::nullopt};
}

std::optional<OutgoingRow> folderRow(SqliteDatabase& db, const OutboxEntry& entry) {
  auto found = storedRowOf(db, "SELECT id, name, isOpen, parentId, createdAt, deletedAt FROM folders WHERE id = ?1",
                           entry);
  if (!found) return std::nullopt;
  const SqliteStatement& select = *found;
  json row = {{"id", select.columnText(0)},
              {"name", select.columnOptionalText(1).value_or("")},
              {"is_open", optionalBool(select, 2)},
              {"parent_id", optionalText(select, 3)},
              {"created_at", select.columnOptionalInt(4).value_or(0)},
              {"updated_at", entry.updatedAt},
              {"deleted_at", optionalInt(select, 5)}};
  return OutgoingRow{std::move(row), std::nullopt};
}

// Sends a picture in one of two forms, told apart by `data`: null when the bytes are uploaded to
// the bucket, or the stored text itself when it does not decode as an image data URL. writePicture
// makes the same distinction when the row comes back.
std::optional<OutgoingRow> imageRow(SqliteDatabase& db, const OutboxEntry& entry, const std::string& userId) {
  const auto record = ImageTable(db).get(entry.entityId);
  if (!record) return std::nullopt;
  OutgoingRow outgoing;
  json& row = outgoing.row;
  row = {{"hash", record->hash}, {"created_at", record->createdAt}, {"updated_at", entry.updatedAt},
         {"deleted_at", nullptr}};
  if (auto picture = decodeImageDataUrl(record->data)) {
    // The bytes travel through the bucket, not the row.
    row["data"] = nullptr;
    // Type and size go into the row before the moves below empty `picture`. The size counts
    // decoded bytes: eight base64 characters without padding give 6.
    row["content_type"] = picture->contentType;
    row["size"] = static_cast<std::int64_t>(picture->bytes.size());
    outgoing.upload = ImageUpload{imageObjectPath(userId, record->hash), std::move(picture->bytes),
                                  std::move(picture->contentType)};
  } else {
    row["data"] = record->data;
    row["content_type"] = nullptr;
    row["size"] = record->size;
  }
  return outgoing;
}

// A key outside the synced set gives nullopt, as a vanished entity does elsewhere. A synced key
// with no stored entry still makes a row, with a null value.
std::optional<OutgoingRow> settingRow(SqliteDatabase& db, const OutboxEntry& entry) {
  if (!isSyncedMetaKey(entry.entityId)) return std::nullopt;
  json row = {{"key", entry.entityId},
              {"value", storedMetaValue(db, entry.entityId)},
              {"created_at", 0},
              {"updated_at", entry.updatedAt},
              {"deleted_at", nullptr}};
  return OutgoingRow{std::move(row), std::nullopt};
}

// Field readers for pulled rows: a required field that is missing or of
// another type makes the row unreadable.
std::string requiredText(const json& row, const char* field) {
  const auto found = row.find(field);
  if (found == row.end() || !found->is_string()) {
    throw std::invalid_argument(std::string("pulled row without ") + field);
  }
  return found->get<std::string>();
}

// Missing, null and wrongly typed fields all read as nullopt, so the writers below fall back to a
// default or NULL instead of rejecting the row.
std::optional<std::string> optionalTextField(const json& row, const char* field) {
  const auto found = row.find(field);
  if (found == row.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::int64_t> optionalIntField(const json& row, const char* field) {
  const auto found = row.find(field);
  // Fractional numbers are accepted and cut toward zero: 12.7 reads as 12.
  if (found == row.end() || !found->is_number()) return std::nullopt;
  return found->get<std::int64_t>();
}

std::optional<bool> optionalBoolField(const json& row, const char* field) {
  const auto found = row.find(field);
  if (found == row.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

std::optional<std::string> jsonTextField(const json& row, const char* field) {
  const auto found = row.find(field);
  if (found == row.end() || found->is_null()) return std::nullopt;
  // Written compactly, with invalid UTF-8 replaced so that dump does not throw. A JSON string
  // keeps its quotes, which lets parsedOrNull read the column back on the next push.
  return found->dump(-1, ' ', false, json::error_handler_t::replace);
}

// The presence of a number decides, not its value: a `deleted_at` of 0 is a tombstone too.
bool tombstoned(const json& row) { return optionalIntField(row, "deleted_at").has_value(); }

// The whole row is replaced, so a field the pulled row lacks falls to its default or NULL and does
// not keep the local value. A tombstone is stored as a row with deletedAt set, not deleted.
void writeProject(SqliteDatabase& db, const json& row) {
  SqliteStatement put = db.prepare(
      "INSERT OR REPLACE INTO projects (id, name, kind, folderId, textColor, fillColor, statusColors, dateKey, "
      "content, canvas, createdAt, updatedAt, deletedAt) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  // The placeholders follow this statement's column list, not projectRow's: content is ?9 here and
  // column 2 there. requiredText throws before run(), so a row without an id changes nothing.
  put.bind(1, requiredText(row, "id"))
      .bind(2, optionalTextField(row, "name").value_or(""))
      .bind(3, optionalTextField(row, "kind"))
      .bind(4, optionalTextField(row, "folder_id"))
      .bind(5, optionalTextField(row, "text_color"))
      .bind(6, optionalTextField(row, "fill_color"))
      .bind(7, jsonTextField(row, "status_colors"))
      .bind(8, optionalTextField(row, "date_key"))
      .bind(9, jsonTextField(row, "content").value_or(R"({"type":"doc"})"))
      .bind(10, jsonTextField(row, "canvas"))
      .bind(11, optionalIntField(row, "created_at").value_or(0))
      .bind(12, optionalIntField(row, "updated_at").value_or(0))
      .bind(13, optionalIntField(row, "deleted_at"))
      .run();
}

void writeTask(SqliteDatabase& db, const json& row) {
  const std::string id = requiredText(row, "id");
  // A task tombstone removes the row for good and needs nothing but the id; `project_id` is
  // required only for a live task.
  if (tombstoned(row)) {
    SqliteStatement remove = db.prepare("DELETE FROM tasks WHERE id = ?1");
    remove.bind(1, id).run();
    return;
  }
  SqliteStatement put = db.prepare(
      "INSERT OR REPLACE INTO tasks (id, projectId, text, markId, status, priority, dueDate, dueHasTime, "
      "createdAt, completedAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  put.bind(1, id)
      .bind(2, requiredText(row, "project_id"))
      .bind(3, optionalTextField(row, "text").value_or(""))
      .bind(4, optionalTextField(row, "mark_id").value_or(""))
      .bind(5, optionalTextField(row, "status").value_or("not_started"))
      .bind(6, optionalTextField(row, "priority").value_or("medium"))
      .bind(7, optionalIntField(row, "due_date"))
      .bind(8, optionalBoolField(row, "due_has_time"))
      .bind(9, optionalIntField(row, "created_at").value_or(0))
      .bind(10, optionalIntField(row, "completed_at"))
      .bind(11, optionalIntField(row, "updated_at"))
      .run();
}

// Like projects, and unlike tasks, a deleted folder stays as a row with deletedAt set. A missing
// or null `is_open` means open.
void writeFolder(SqliteDatabase& db, const json& row) {
  SqliteStatement put = db.prepare(
      "INSERT OR REPLACE INTO folders (id, name, isOpen, parentId, createdAt, updatedAt, deletedAt) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  put.bind(1, requiredText(row, "id"))
      .bind(2, optionalTextField(row, "name").value_or(""))
      .bind(3, optionalBoolField(row, "is_open").value_or(true))
      .bind(4, optionalTextField(row, "parent_id"))
      .bind(5, optionalIntField(row, "created_at").value_or(0))
      .bind(6, optionalIntField(row, "updated_at"))
      .bind(7, optionalIntField(row, "deleted_at"))
      .run();
}

PulledRowFollowUp writePicture(SqliteDatabase& db, const json& row) {
  const std::string hash = requiredText(row, "hash");
  // The hash names a file path in the bucket: nothing else may pass.
  if (!isImageHash(hash)) throw std::invalid_argument("pulled picture with an unreadable hash");
  const std::string userId = requiredText(row, "user_id");
  ImageTable images(db);
  if (tombstoned(row)) {
    images.remove(hash);
    return PictureRemoval{imageObjectPath(userId, hash)};
  }
  const auto createdAt = optionalIntField(row, "created_at").value_or(0);
  if (auto data = optionalTextField(row, "data")) {
    // Taken before the move empties `data`. Without a declared size the length of the stored text
    // is used, which for a data URL is more than its decoded bytes.
    const auto size = optionalIntField(row, "size").value_or(static_cast<std::int64_t>(data->size()));
    images.put({hash, std::move(*data), size, createdAt});
    return {};
  }
  // Nothing is written yet: the fetch carries the fields pictureRecordOf needs to build the record
  // once the bytes have arrived.
  return PictureFetch{hash, imageObjectPath(userId, hash),
                      optionalTextField(row, "content_type").value_or("image/png"), optionalIntField(row, "size"),
                      createdAt};
}

void writeSetting(SqliteDatabase& db, const json& row) {
  const std::string key = requiredText(row, "key");
  // Ignored rather than thrown, so a pulled row cannot overwrite or delete a meta entry that is
  // not synced.
  if (!isSyncedMetaKey(key)) return;
  if (tombstoned(row)) {
    SqliteStatement remove = db.prepare("DELETE FROM meta WHERE key = ?1");
    remove.bind(1, key).run();
    return;
  }
  SqliteStatement put = db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
  const auto value = row.find("value");
  put.bind(1, key)
      .bind(2, value == row.end() ? std::string("null") : value->dump(-1, ' ', false, json::error_handler_t::replace))
      .run();
}

}  // namespace

std::string imageObjectPath(const std::string& userId, const std::string& hash) { return userId + "/" + hash; }

nlohmann::json storedMetaValue(SqliteDatabase& db, const std::string& key) {
  SqliteStatement select = db.prepare("SELECT value FROM meta WHERE key = ?1");
  select.bind(1, key);
  return select.step() ? parsedOrNull(select.columnOptionalText(0)) : json(nullptr);
}

std::optional<OutgoingRow> outgoingRow(SqliteDatabase& db, const OutboxEntry& entry, const std::string& userId) {
  std::optional<OutgoingRow> outgoing;
  if (entry.table == "projects") {
    outgoing = projectRow(db, entry);
  } else if (entry.table == "tasks") {
    outgoing = taskRow(db, entry);
  } else if (entry.table == "folders") {
    outgoing = folderRow(db, entry);
  } else if (entry.table == "images") {
    outgoing = imageRow(db, entry, userId);
  } else if (entry.table == "kv_settings") {
    outgoing = settingRow(db, entry);
  }
  // Set here for each kind of row, so the builders leave the owner out.
  if (outgoing) outgoing->row["user_id"] = userId;
  return outgoing;
}

std::optional<std::string> pulledRowKey(std::string_view table, const nlohmann::json& row) {
  const char* field = table == "images" ? "hash" : table == "kv_settings" ? "key" : "id";
  return optionalTextField(row, field);
}

// Nullopt means there is nothing to compare with, because the table has no such time or the row is
// not stored, and remoteRowWins then accepts the pulled row. A task with a NULL updatedAt and
// createdAt 500 is weighed as 500.
std::optional<Millis> storedChangeTime(SqliteDatabase& db, std::string_view table, const std::string& key) {
  const char* sql = nullptr;
  if (table == "projects") {
    sql = "SELECT updatedAt FROM projects WHERE id = ?1";
  } else if (table == "tasks") {
    sql = "SELECT coalesce(updatedAt, createdAt) FROM tasks WHERE id = ?1";
  } else if (table == "folders") {
    sql = "SELECT coalesce(updatedAt, createdAt) FROM folders WHERE id = ?1";
  } else {
    return std::nullopt;
  }
  SqliteStatement select = db.prepare(sql);
  select.bind(1, key);
  if (!select.step()) return std::nullopt;
  return select.columnOptionalInt(0);
}

// With a local time of 1000, a remote 1001 wins and a remote 1000 does not, so a pulled copy
// bearing the stored time is not taken.
bool remoteRowWins(Millis remoteUpdatedAt, std::optional<Millis> localReference) {
  return !localReference || remoteUpdatedAt > *localReference;
}

// Each writer checks the fields it requires before it changes a table, so a throw leaves the row
// unwritten. An unknown table name is passed over without an error. Only pictures can return a
// follow-up.
PulledRowFollowUp writePulledRow(SqliteDatabase& db, std::string_view table, const nlohmann::json& row) {
  if (!row.is_object()) throw std::invalid_argument("pulled row is not an object");
  if (table == "projects") {
    writeProject(db, row);
  } else if (table == "tasks") {
    writeTask(db, row);
  } else if (table == "folders") {
    writeFolder(db, row);
  } else if (table == "images") {
    return writePicture(db, row);
  } else if (table == "kv_settings") {
    writeSetting(db, row);
  }
  return {};
}

std::optional<ImageRecord> pictureRecordOf(const PictureFetch& fetch, const std::string& bytes) {
  // The bytes say what they are; a declared type that is no picture is not taken.
  const auto type = sniffImageType(bytes);
  if (!type) return std::nullopt;
  std::string dataUrl = "data:" + *type + ";base64," + encodeBase64(bytes);
  // The limit applies to the finished data URL, not to the download: base64 turns 3 bytes into 4
  // characters, so 3,000,000 bytes become 4,000,000 characters plus the prefix.
  if (dataUrl.size() > kMaxImageDataUrlBytes) return std::nullopt;
  const auto size = fetch.size.value_or(static_cast<std::int64_t>(dataUrl.size()));
  return ImageRecord{fetch.hash, std::move(dataUrl), size, fetch.createdAt};
}

}  // namespace veltra
