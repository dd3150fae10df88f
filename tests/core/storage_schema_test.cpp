/*
 * Runs the schema upgrade against real SQLite files, each in its own temporary directory. The
 * upgrade tests build a version 1 database, some fill it with rows, then call upgradeSchema with a
 * fixed time and inspect the outcome through ProjectRepository, sqlite_master or the stored user
 * version. Other tests cover what must be refused without damage: a newer version, a file that is
 * not a database, and an upgrade that fails partway.
 */
#include "core/storage_schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/storage_error.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using testing::TempDir;

constexpr Millis kUpgradeTime = 1'750'000'000'000;
constexpr Millis kJan31NoonUtc = 1'738'324'800'000;         // 2025-01-31T12:00:00Z
constexpr Millis kJan31EndOfDayMoscow = 1'738'357'199'999;  // 2025-01-31T20:59:59.999Z

// The rows differ in what the upgrade must decide on: createdAt is present or NULL, and dueHasTime
// is NULL, 0 or 1 beside the same dueDate. The stored timezone matters too, because day ends are
// computed in it.
void insertVersion1Rows(SqliteDatabase& db) {
  db.execute(R"sql(
    INSERT INTO meta (key, value) VALUES ('timezone', '"Europe/Moscow"');
    INSERT INTO projects (id, name, content, createdAt, updatedAt)
      VALUES ('p1', 'One', '{"type":"doc"}', 10, 20);
    INSERT INTO folders (id, name, isOpen, createdAt) VALUES ('f1', 'Folder', 1, 30);
    INSERT INTO folders (id, name, isOpen, createdAt) VALUES ('f2', 'No time', 0, NULL);
    INSERT INTO tasks (id, projectId, text, markId, status, priority, dueDate, dueHasTime, createdAt)
      VALUES ('date-only', 'p1', 'a', 'ma', 'not_started', 'low', 1738324800000, NULL, 40),
             ('date-only-false', 'p1', 'b', 'mb', 'done', 'high', 1738324800000, 0, 41),
             ('timed', 'p1', 'c', 'mc', 'in_progress', 'medium', 1738324800000, 1, 42),
             ('no-due', 'p1', 'd', 'md', 'not_started', 'medium', NULL, NULL, NULL);
  )sql");
}

// SQLite also lists the indexes it makes itself for key and unique constraints; their sql is NULL,
// so the filter keeps just those made by CREATE INDEX.
std::set<std::string> indexNames(SqliteDatabase& db) {
  std::set<std::string> names;
  SqliteStatement select =
      db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
  while (select.step()) names.insert(select.columnText(0));
  return names;
}

TEST(StorageSchema, VersionOneDatabaseIsUpgradedWithEveryDataStep) {
  TempDir dir;
  {
    // The inner block ends this connection before the upgrade, so the upgrade sees what was really
    // written to the file.
    SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
    createVersion1Schema(db);
    insertVersion1Rows(db);
  }
  SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
  upgradeSchema(db, kUpgradeTime);
  EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);

  const LoadedWorkspace workspace = ProjectRepository(db).loadAll();
  ASSERT_EQ(workspace.folders.size(), 2u);
  EXPECT_EQ(workspace.folders[0]->parentId, std::nullopt);
  EXPECT_EQ(workspace.folders[0]->updatedAt, 30);
  // f2 has a NULL createdAt, so updatedAt falls back to the upgrade time, whereas f1 takes its own
  // createdAt of 30.
  EXPECT_EQ(workspace.folders[1]->updatedAt, kUpgradeTime);
  EXPECT_FALSE(workspace.folders[1]->isOpen);

  ASSERT_EQ(workspace.projects.size(), 1u);
  std::map<std::string, Task> tasks;
  for (const auto& task : workspace.projects[0]->tasks) tasks[task->id] = *task;
  // This must come before the lookups below: operator[] would quietly add a default Task for an
  // absent id.
  ASSERT_EQ(tasks.size(), 4u);
  // A due date without a time moves to the last millisecond of its day in Moscow, UTC+3: noon UTC
  // plus 8:59:59.999 is 23:59:59.999 local. A timed task keeps its instant.
  EXPECT_EQ(tasks["date-only"].dueDate, kJan31EndOfDayMoscow);
  EXPECT_EQ(tasks["date-only-false"].dueDate, kJan31EndOfDayMoscow);
  EXPECT_EQ(tasks["timed"].dueDate, kJan31NoonUtc);
  EXPECT_EQ(tasks["no-due"].dueDate, std::nullopt);
  EXPECT_EQ(tasks["date-only"].updatedAt, 40);
  EXPECT_EQ(tasks["no-due"].updatedAt, kUpgradeTime);
  EXPECT_EQ(tasks["timed"].status, TaskStatus::InProgress);
  EXPECT_EQ(workspace.settings.timezone, "Europe/Moscow");

  const std::set<std::string> expectedIndexes{
      "projects.folderId", "projects.updatedAt", "projects.createdAt", "tasks.projectId",
      "tasks.status",      "tasks.priority",     "tasks.dueDate",      "tasks.createdAt",
      "tasks.completedAt", "folders.createdAt",  "folders.parentId",   "images.createdAt"};
  EXPECT_EQ(indexNames(db), expectedIndexes);
  db.execute(
      "INSERT INTO outbox (\"table\", entityId, op, updatedAt) VALUES ('tasks', 't', 'delete', 1)");
}

TEST(StorageSchema, FreshDatabaseMatchesAnUpgradedOne) {
  TempDir dir;
  SqliteDatabase fresh = SqliteDatabase::open(dir.file("fresh.db"));
  upgradeSchema(fresh, kUpgradeTime);
  SqliteDatabase old = SqliteDatabase::open(dir.file("old.db"));
  createVersion1Schema(old);
  upgradeSchema(old, kUpgradeTime);
  // Sorting by name hides the order of creation, but the SQL is compared as text, so even
  // different spacing between the two paths fails.
  const auto schemaOf = [](SqliteDatabase& db) {
    std::vector<std::string> sql;
    SqliteStatement select = db.prepare("SELECT sql FROM sqlite_master ORDER BY name");
    while (select.step()) sql.push_back(select.columnText(0));
    return sql;
  };
  EXPECT_EQ(schemaOf(fresh), schemaOf(old));
  EXPECT_EQ(fresh.userVersion(), 5);
}

TEST(StorageSchema, UpgradingTwiceChangesNothing) {
  TempDir dir;
  SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
  createVersion1Schema(db);
  insertVersion1Rows(db);
  upgradeSchema(db, kUpgradeTime);
  // The later time would show up in f2's updatedAt if a second run filled it in again.
  upgradeSchema(db, kUpgradeTime + 1000);
  const LoadedWorkspace workspace = ProjectRepository(db).loadAll();
  EXPECT_EQ(workspace.folders[1]->updatedAt, kUpgradeTime);
}

TEST(StorageSchema, NewerDatabaseIsRefusedAndLeftAlone) {
  TempDir dir;
  SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
  db.setUserVersion(9);
  EXPECT_THROW(upgradeSchema(db, kUpgradeTime), StorageError);
  EXPECT_EQ(db.userVersion(), 9);
}

TEST(StorageSchema, FileThatIsNotADatabaseFailsToOpenAndKeepsItsBytes) {
  TempDir dir;
  const auto path = dir.file("veltra.db");
  const std::string bytes = "this is a text file, not a database\n" + std::string(4096, 'x');
  // The temporary stream is closed at the end of this statement, so all bytes are on file before
  // open reads them.
  std::ofstream(path, std::ios::binary) << bytes;

  EXPECT_THROW(SqliteDatabase::open(path), StorageError);

  std::ifstream in(path, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(after, bytes);
}

TEST(StorageSchema, NewDatabaseFilesArePrivateToTheUser) {
  TempDir dir;
  SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
  upgradeSchema(db, kUpgradeTime);
  // The database must stay open here, since SQLite normally deletes the -wal file when the last
  // connection closes. Mode 0600 masked with 0077 gives none, while 0644 leaves 0044 and fails. An
  // absent file reports perms::unknown, which fails as well.
  for (const char* name : {"veltra.db", "veltra.db-wal"}) {
    const auto permissions = std::filesystem::status(dir.file(name)).permissions();
    EXPECT_EQ(
        permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none)
        << name;
  }
}

TEST(StorageSchema, FailedUpgradeStepLeavesTheOldVersion) {
  TempDir dir;
  SqliteDatabase db = SqliteDatabase::open(dir.file("veltra.db"));
  createVersion1Schema(db);
  // A table named like the one version 3 creates makes that step fail.
  db.execute("CREATE TABLE images (x)");
  EXPECT_THROW(upgradeSchema(db, kUpgradeTime), StorageError);
  // The step to version 3 is the one that fails, yet the version reads 1 and not 2: the steps
  // before it must not be kept on their own.
  EXPECT_EQ(db.userVersion(), 1);
  EXPECT_EQ(indexNames(db).count("folders.parentId"), 0u);
}

}  // namespace
}  // namespace veltra
