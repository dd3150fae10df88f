#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/storage_records.h"

namespace veltra {

class SqliteDatabase;

// The `images` table, keyed by content hash.
class ImageTable {
 public:
  explicit ImageTable(SqliteDatabase& db) : db_(db) {}

  std::optional<ImageRecord> get(const std::string& hash);
  bool contains(const std::string& hash);
  // Puts the record, replacing one with the same hash.
  void put(const ImageRecord& record);
  // Puts the record unless one with its hash exists; true when it was written.
  bool putIfAbsent(const ImageRecord& record);
  void remove(const std::string& hash);
  // Every stored hash, ascending.
  std::vector<std::string> hashes();
  // The hashes of the records created before `time`, ascending.
  std::vector<std::string> hashesCreatedBefore(Millis time);

 private:
  SqliteDatabase& db_;
};

}  // namespace veltra
