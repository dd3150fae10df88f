/*
 * Reads and writes picture rows through statements taken from the database's cache, with values
 * bound as parameters. Single-row reads copy what they need and then reset the statement, while
 * the listing methods step until no row is left. Whether a hash already present is overwritten or
 * kept depends on which insert the caller picks.
 */
#include "core/image_table.h"

#include "core/sqlite_database.h"

namespace veltra {

std::optional<ImageRecord> ImageTable::get(const std::string& hash) {
  SqliteStatement& select =
      db_.cached("SELECT hash, data, size, createdAt FROM images WHERE hash = ?1");
  select.bind(1, hash);
  if (!select.step()) return std::nullopt;
  ImageRecord record{select.columnText(0), select.columnText(1), select.columnInt(2),
                     select.columnInt(3)};
  // Comes after the columns are copied into the record, since a reset statement no longer stands
  // on the row.
  select.reset();
  return record;
}

bool ImageTable::contains(const std::string& hash) {
  SqliteStatement& select = db_.cached("SELECT 1 FROM images WHERE hash = ?1");
  select.bind(1, hash);
  const bool found = select.step();
  select.reset();
  return found;
}

void ImageTable::put(const ImageRecord& record) {
  db_.cached("INSERT OR REPLACE INTO images (hash, data, size, createdAt) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, record.hash)
      .bind(2, record.data)
      .bind(3, record.size)
      .bind(4, record.createdAt)
      .run();
}

bool ImageTable::putIfAbsent(const ImageRecord& record) {
  db_.cached("INSERT OR IGNORE INTO images (hash, data, size, createdAt) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, record.hash)
      .bind(2, record.data)
      .bind(3, record.size)
      .bind(4, record.createdAt)
      .run();
  // An ignored insert changes no row, so a hash already stored gives 0; the count must be read
  // before another write replaces it.
  return db_.changes() > 0;
}

void ImageTable::remove(const std::string& hash) {
  db_.cached("DELETE FROM images WHERE hash = ?1").bind(1, hash).run();
}

std::vector<std::string> ImageTable::hashes() {
  std::vector<std::string> result;
  SqliteStatement& select = db_.cached("SELECT hash FROM images ORDER BY hash");
  while (select.step()) result.push_back(select.columnText(0));
  return result;
}

std::vector<std::string> ImageTable::hashesCreatedBefore(Millis time) {
  std::vector<std::string> result;
  // The comparison is strict: a record created exactly at `time` is left out.
  SqliteStatement& select = db_.cached("SELECT hash FROM images WHERE createdAt < ?1 ORDER BY hash");
  select.bind(1, time);
  while (select.step()) result.push_back(select.columnText(0));
  return result;
}

}  // namespace veltra
