#pragma once

#include "core/entities.h"

namespace veltra {

class SqliteDatabase;

// The schema version this program writes (kept in PRAGMA user_version).
inline constexpr int kCurrentSchemaVersion = 5;

// Creates the tables of schema version 1 in an empty database and marks it
// version 1. The program itself always upgrades straight to the current
// version; this exists so that older databases can be made for tests.
void createVersion1Schema(SqliteDatabase& db);

// Runs every upgrade step after the database's version, in order, in one
// transaction: either the database reaches the current version or it is left
// as it was. `now` fills missing timestamps. A database of a newer version
// than this program is refused. Throws StorageError.
void upgradeSchema(SqliteDatabase& db, Millis now);

}  // namespace veltra
