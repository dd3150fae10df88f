/*
 * Stores pending changes as rows and turns them back into entries, with the operation kept as
 * text. Since a put replaces the row of the same key, the table holds the latest operation for an
 * entity and not its history: an upsert followed by a delete leaves just the delete.
 */
#include "core/outbox_table.h"

#include "core/sqlite_database.h"

namespace veltra {

namespace {

// Relies on the column order table, entityId, op, updatedAt, which both selects must keep. An
// unknown operation text is read as an upsert.
OutboxEntry entryFromRow(const SqliteStatement& row) {
  return OutboxEntry{row.columnText(0), row.columnText(1),
                     parseOutboxOp(row.columnView(2)).value_or(OutboxOp::Upsert), row.columnInt(3)};
}

}  // namespace

// Must stay the inverse of parseOutboxOp, as these words are what the rows contain.
std::string_view toString(OutboxOp op) { return op == OutboxOp::Delete ? "delete" : "upsert"; }

std::optional<OutboxOp> parseOutboxOp(std::string_view text) {
  if (text == "upsert") return OutboxOp::Upsert;
  if (text == "delete") return OutboxOp::Delete;
  return std::nullopt;
}

void OutboxTable::put(const OutboxEntry& entry) {
  db_.cached(
         "INSERT OR REPLACE INTO outbox (\"table\", entityId, op, updatedAt) "
         "VALUES (?1, ?2, ?3, ?4)")
      .bind(1, entry.table)
      .bind(2, entry.entityId)
      .bind(3, toString(entry.op))
      .bind(4, entry.updatedAt)
      .run();
}

std::vector<OutboxEntry> OutboxTable::list() {
  std::vector<OutboxEntry> entries;
  SqliteStatement& select = db_.cached(
      "SELECT \"table\", entityId, op, updatedAt FROM outbox ORDER BY \"table\", entityId");
  while (select.step()) entries.push_back(entryFromRow(select));
  return entries;
}

std::optional<OutboxEntry> OutboxTable::get(const OutboxKey& key) {
  SqliteStatement& select = db_.cached(
      "SELECT \"table\", entityId, op, updatedAt FROM outbox WHERE \"table\" = ?1 AND entityId = "
      "?2");
  select.bind(1, key.table).bind(2, key.entityId);
  if (!select.step()) return std::nullopt;
  // Copied out before the reset, which takes the statement off its row.
  OutboxEntry entry = entryFromRow(select);
  select.reset();
  return entry;
}

// A key with no row matches nothing and changes nothing.
void OutboxTable::remove(const OutboxKey& key) {
  db_.cached("DELETE FROM outbox WHERE \"table\" = ?1 AND entityId = ?2")
      .bind(1, key.table)
      .bind(2, key.entityId)
      .run();
}

void OutboxTable::removeMany(const std::vector<OutboxKey>& keys) {
  // Without it each removal would commit separately, and a failure midway could leave some keys
  // removed and others not.
  SqliteTransaction transaction(db_);
  for (const auto& key : keys) remove(key);
  transaction.commit();
}

void OutboxTable::clear() { db_.cached("DELETE FROM outbox").run(); }

}  // namespace veltra
