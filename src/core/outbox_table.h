#pragma once

#include <optional>
#include <vector>

#include "core/storage_records.h"

namespace veltra {

class SqliteDatabase;

// The `outbox` table: one pending cloud change per (table, entityId).
class OutboxTable {
 public:
  explicit OutboxTable(SqliteDatabase& db) : db_(db) {}

  // Puts the entry, replacing any earlier one with the same key.
  void put(const OutboxEntry& entry);
  // Every entry, in ascending (table, entityId) order.
  std::vector<OutboxEntry> list();
  std::optional<OutboxEntry> get(const OutboxKey& key);
  void remove(const OutboxKey& key);
  // Removes every listed entry in one transaction.
  void removeMany(const std::vector<OutboxKey>& keys);
  void clear();

 private:
  SqliteDatabase& db_;
};

}  // namespace veltra
