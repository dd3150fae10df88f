#include "core/storage_schema.h"

#include <array>
#include <functional>
#include <string>

#include "core/calendar.h"
#include "core/sqlite_database.h"
#include "core/storage_error.h"

namespace veltra {

// SQLite index names are global to the database, so each index is named
// "<table>.<field>" after the field it covers (for example "tasks.projectId").
// Columns of records that older versions did not have are added by the step
// that introduced them, so a fresh database and an upgraded one end up alike.

namespace {

using UpgradeStep = std::function<void(SqliteDatabase&, Millis now)>;

void createVersion1Tables(SqliteDatabase& db, Millis) {
  db.execute(R"sql(
    CREATE TABLE projects (
      id TEXT PRIMARY KEY NOT NULL,
      name TEXT,
      kind TEXT,
      folderId TEXT,
      textColor TEXT,
      fillColor TEXT,
      statusColors TEXT,
      dateKey TEXT,
      content TEXT,
      canvas TEXT,
      createdAt INTEGER,
      updatedAt INTEGER,
      deletedAt INTEGER
    );
    CREATE INDEX "projects.folderId" ON projects(folderId);
    CREATE INDEX "projects.updatedAt" ON projects(updatedAt);
    CREATE INDEX "projects.createdAt" ON projects(createdAt);

    CREATE TABLE tasks (
      id TEXT PRIMARY KEY NOT NULL,
      projectId TEXT,
      text TEXT,
      markId TEXT,
      status TEXT,
      priority TEXT,
      dueDate INTEGER,
      dueHasTime INTEGER,
      createdAt INTEGER,
      completedAt INTEGER
    );
    CREATE INDEX "tasks.projectId" ON tasks(projectId);
    CREATE INDEX "tasks.status" ON tasks(status);
    CREATE INDEX "tasks.priority" ON tasks(priority);
    CREATE INDEX "tasks.dueDate" ON tasks(dueDate);
    CREATE INDEX "tasks.createdAt" ON tasks(createdAt);
    CREATE INDEX "tasks.completedAt" ON tasks(completedAt);

    CREATE TABLE meta (
      key TEXT PRIMARY KEY NOT NULL,
      value TEXT
    );

    CREATE TABLE folders (
      id TEXT PRIMARY KEY NOT NULL,
      name TEXT,
      isOpen INTEGER,
      createdAt INTEGER,
      deletedAt INTEGER
    );
    CREATE INDEX "folders.createdAt" ON folders(createdAt);
  )sql");
}

// Folders gain a parent; the added column reads as null for every older folder.
void addFolderParents(SqliteDatabase& db, Millis) {
  db.execute(R"sql(
    ALTER TABLE folders ADD COLUMN parentId TEXT;
    CREATE INDEX "folders.parentId" ON folders(parentId);
  )sql");
}

void addImages(SqliteDatabase& db, Millis) {
  db.execute(R"sql(
    CREATE TABLE images (
      hash TEXT PRIMARY KEY NOT NULL,
      data TEXT,
      size INTEGER,
      createdAt INTEGER
    );
    CREATE INDEX "images.createdAt" ON images(createdAt);
  )sql");
}

std::string storedTimeZone(SqliteDatabase& db) {
  SqliteStatement statement = db.prepare("SELECT value FROM meta WHERE key = 'timezone'");
  if (!statement.step()) return {};
  const auto value = nlohmann::json::parse(statement.columnView(0), nullptr, false);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Date-only due dates move to the end of their calendar day in the workspace
// zone (the stored setting, else the device's).
void normalizeDateOnlyDueDates(SqliteDatabase& db, Millis) {
  std::string zone = storedTimeZone(db);
  if (zone.empty()) zone = deviceTimeZone();
  SqliteStatement select = db.prepare(
      "SELECT id, dueDate FROM tasks WHERE typeof(dueDate) IN ('integer', 'real') "
      "AND (dueHasTime IS NULL OR dueHasTime = 0)");
  SqliteStatement update = db.prepare("UPDATE tasks SET dueDate = ?1 WHERE id = ?2");
  while (select.step()) {
    const Millis normalized = normalizeDateOnlyDue(select.columnInt(1), zone);
    update.bind(1, normalized).bind(2, select.columnView(0));
    update.run();
  }
}

// The outbox appears, and tasks and folders gain `updatedAt`, filled from
// `createdAt` (or now, when that is missing too).
void addOutboxAndUpdateTimes(SqliteDatabase& db, Millis now) {
  db.execute(R"sql(
    CREATE TABLE outbox (
      "table" TEXT NOT NULL,
      entityId TEXT NOT NULL,
      op TEXT NOT NULL,
      updatedAt INTEGER NOT NULL,
      PRIMARY KEY ("table", entityId)
    ) WITHOUT ROWID;
    ALTER TABLE tasks ADD COLUMN updatedAt INTEGER;
    ALTER TABLE folders ADD COLUMN updatedAt INTEGER;
  )sql");
  for (const char* table : {"tasks", "folders"}) {
    SqliteStatement fill = db.prepare(std::string("UPDATE ") + table +
                                      " SET updatedAt = coalesce(createdAt, ?1)"
                                      " WHERE updatedAt IS NULL");
    fill.bind(1, now).run();
  }
}

const std::array<UpgradeStep, kCurrentSchemaVersion>& upgradeSteps() {
  static const std::array<UpgradeStep, kCurrentSchemaVersion> kSteps{
      createVersion1Tables, addFolderParents, addImages, normalizeDateOnlyDueDates,
      addOutboxAndUpdateTimes};
  return kSteps;
}

}  // namespace

void createVersion1Schema(SqliteDatabase& db) {
  SqliteTransaction transaction(db);
  createVersion1Tables(db, 0);
  db.setUserVersion(1);
  transaction.commit();
}

void upgradeSchema(SqliteDatabase& db, Millis now) {
  const int version = db.userVersion();
  if (version > kCurrentSchemaVersion) {
    throw StorageError("the database has version " + std::to_string(version) +
                       ", newer than this program's " + std::to_string(kCurrentSchemaVersion));
  }
  if (version == kCurrentSchemaVersion) return;
  SqliteTransaction transaction(db);
  for (int step = version; step < kCurrentSchemaVersion; ++step) upgradeSteps()[step](db, now);
  db.setUserVersion(kCurrentSchemaVersion);
  transaction.commit();
}

}  // namespace veltra
