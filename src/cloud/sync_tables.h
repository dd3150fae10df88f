#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/entities.h"
#include "core/storage_records.h"

namespace veltra {

class SqliteDatabase;

// How the device's tables meet the hosted ones: the row a stored entity is
// pushed as, the change time a pulled row is weighed against, and a pulled
// row written back. Runs on the storage thread, against the database alone.

// The order in which a pull looks at the tables.
inline constexpr std::array<std::string_view, 5> kSyncPullOrder{"projects", "folders", "tasks", "images",
                                                                "kv_settings"};

// The bucket holding the pictures' bytes, each under "<user id>/<hash>".
inline constexpr std::string_view kImagesBucket = "images";
std::string imageObjectPath(const std::string& userId, const std::string& hash);

// Bytes to put into the bucket before the picture's row is pushed.
struct ImageUpload {
  std::string path;
  std::string bytes;
  std::string contentType;
};

struct OutgoingRow {
  nlohmann::json row;
  std::optional<ImageUpload> upload;
};

// The row for an upsert entry, made from the entity as it is stored now
// (`updated_at` from the entry), or nullopt when the entity is gone.
std::optional<OutgoingRow> outgoingRow(SqliteDatabase& db, const OutboxEntry& entry, const std::string& userId);

// A meta entry's stored JSON value; null when it is absent or unreadable.
nlohmann::json storedMetaValue(SqliteDatabase& db, const std::string& key);

// The key a pulled row is known by: `hash` for pictures, `key` for settings, else `id`.
std::optional<std::string> pulledRowKey(std::string_view table, const nlohmann::json& row);

// The local change time a pulled row of `table` is compared with: a
// project's `updatedAt`, a task's or folder's `updatedAt` (else
// `createdAt`); none for pictures and settings.
std::optional<Millis> storedChangeTime(SqliteDatabase& db, std::string_view table, const std::string& key);

// Newest change wins; a tie keeps the local version.
bool remoteRowWins(Millis remoteUpdatedAt, std::optional<Millis> localReference);

// What writing a pulled picture row still needs from the network.
struct PictureFetch {
  std::string hash;
  std::string path;         // in the bucket
  std::string contentType;  // as the row declares it
  std::optional<std::int64_t> size;
  Millis createdAt = 0;
};
struct PictureRemoval {
  std::string path;
};
using PulledRowFollowUp = std::variant<std::monostate, PictureFetch, PictureRemoval>;

// Writes a pulled row into the device's tables, recording no outbox entry.
// A picture whose bytes are in the bucket comes back as a fetch to make; a
// tombstoned picture as an object to remove. Throws std::invalid_argument
// for a row without the fields its table needs.
PulledRowFollowUp writePulledRow(SqliteDatabase& db, std::string_view table, const nlohmann::json& row);

// A downloaded picture as the data URL the device keeps, typed by its
// bytes; nullopt for bytes that are no picture or too large.
std::optional<ImageRecord> pictureRecordOf(const PictureFetch& fetch, const std::string& bytes);

}  // namespace veltra
