/*
 * Carries rows between two local SQLite databases, without a network, to check what sync sends and
 * what it writes. An outbox entry goes through outgoingRow, which reads the stored entity and
 * builds the JSON row; writePulledRow then applies such a row to the other database. For pictures
 * it returns a follow-up, since their bytes travel apart from the row. The remaining tests cover
 * the rule for choosing between two versions, the change times it compares, and the rows that are
 * refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cloud/sync_tables.h"
#include "core/base64.h"
#include "core/image_table.h"
#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/sqlite_statement.h"
#include "core/storage_schema.h"
#include "core/storage_test_support.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::makeFolder;
using testing::makeProject;
using testing::makeTask;

const std::string kUser = "7b0c8a52-0000-4000-8000-000000000001";
// A one-pixel PNG.
const std::string kPng = *decodeBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
// Only the shape of a hash matters here, 64 characters long. It is not computed from kPng, so
// nothing in these tests relies on the two matching.
const std::string kHash(64, 'a');

// Two devices' databases: rows leave one and are written into the other.
class SyncTables : public ::testing::Test {
 protected:
  SyncTables()
      : here_(SqliteDatabase::open(dir_.file("here.db"))), there_(SqliteDatabase::open(dir_.file("there.db"))) {
    // Both databases need their tables before a test can store or pull anything.
    upgradeSchema(here_, 1);
    upgradeSchema(there_, 1);
  }

  // Builds the row as if the outbox held an upsert for this entity. When nothing can be sent it
  // records a failure and returns null JSON, so the calling test continues. The given time becomes
  // the row's updated_at, 50 by default.
  json pushed(const std::string& table, const std::string& id, Millis updatedAt = 50) {
    const auto outgoing = outgoingRow(here_, {table, id, OutboxOp::Upsert, updatedAt}, kUser);
    EXPECT_TRUE(outgoing.has_value()) << table << " " << id;
    return outgoing ? outgoing->row : json();
  }

  LoadedWorkspace loaded(SqliteDatabase& db) { return ProjectRepository(db).loadAll(); }

  // Declared before the databases because members are built in declaration order and destroyed in
  // reverse: the folder must exist before the files are opened in it and must outlast them.
  testing::TempDir dir_;
  SqliteDatabase here_;
  SqliteDatabase there_;
};

TEST(SyncConflictRule, TheNewerChangeWinsAndATieKeepsTheLocalVersion) {
  struct Case {
    Millis remote;
    // Empty means that nothing is stored locally. Any remote row then applies, even one with time
    // 0.
    std::optional<Millis> local;
    bool applied;
  };
  for (const Case& c : {Case{5, std::nullopt, true}, Case{5, 4, true}, Case{5, 5, false}, Case{5, 6, false},
                        Case{0, std::nullopt, true}}) {
    // The -1 serves only the failure message, where it stands for a missing local time.
    EXPECT_EQ(remoteRowWins(c.remote, c.local), c.applied) << c.remote << " against " << c.local.value_or(-1);
  }
}

TEST_F(SyncTables, AProjectItsTasksAndAFolderArriveOnTheOtherDeviceAsTheyWere) {
  ProjectRepository repository(here_);
  repository.upsertFolder(makeFolder("f1"));
  Project project = makeProject("p1", 10);
  project.folderId = "f1";
  project.textColor = "#112233";
  project.dateKey = "2026-12-18";
  project.tasks = {makeTask("t1", 11), makeTask("t2", 12)};
  repository.upsertProject(project);

  const json row = pushed("projects", "p1", 77);
  EXPECT_EQ(row["user_id"], kUser);
  EXPECT_EQ(row["updated_at"], 77) << "the entry's time, not the stored one";
  EXPECT_EQ(row["content"]["type"], "doc") << "the document travels as JSON, not as text";
  EXPECT_TRUE(row["deleted_at"].is_null());

  // The list runs from parent to child: the project names folder f1 and the tasks name project p1,
  // so each row finds its parent already written.
  for (const auto& [table, id] : std::vector<std::pair<std::string, std::string>>{
           {"folders", "f1"}, {"projects", "p1"}, {"tasks", "t1"}, {"tasks", "t2"}}) {
    // monostate means the row was written in full and leaves the caller nothing to do. Pictures
    // are the case that returns something else.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(writePulledRow(there_, table, pushed(table, id))));
  }
  const LoadedWorkspace mine = loaded(here_);
  const LoadedWorkspace theirs = loaded(there_);
  ASSERT_EQ(theirs.projects.size(), 1u);
  const Project& arrived = *theirs.projects.front();
  EXPECT_EQ(arrived.name, project.name);
  EXPECT_EQ(arrived.folderId, std::optional<std::string>("f1"));
  EXPECT_EQ(arrived.textColor, project.textColor);
  EXPECT_EQ(arrived.dateKey, project.dateKey);
  // The service keeps documents as JSON values: the same value, not the same text.
  EXPECT_EQ(arrived.content.parse(), mine.projects.front()->content.parse());
  ASSERT_EQ(arrived.tasks.size(), 2u);
  EXPECT_EQ(arrived.tasks[0]->text, "Task t1");
  EXPECT_EQ(arrived.tasks[1]->markId, "m-t2");
  ASSERT_EQ(theirs.folders.size(), 1u);
  EXPECT_EQ(theirs.folders.front()->name, "Folder f1");
}

TEST_F(SyncTables, TombstonesTrashAProjectAndDeleteATask) {
  ProjectRepository repository(there_);
  Project project = makeProject("p1");
  project.tasks = {makeTask("t1")};
  repository.upsertProject(project);

  // The tombstone has no content and a time of 9. The project must move to the trash with that
  // deletion time instead of vanishing.
  json projectRow = {{"id", "p1"}, {"name", "Gone"}, {"content", nullptr}, {"created_at", 1},
                     {"updated_at", 9}, {"deleted_at", 9}, {"user_id", kUser}};
  writePulledRow(there_, "projects", projectRow);
  json taskRow = {{"id", "t1"}, {"project_id", "p1"}, {"text", "x"}, {"status", "done"}, {"priority", "low"},
                  {"created_at", 1}, {"updated_at", 9}, {"deleted_at", 9}, {"user_id", kUser}};
  // A task has no trash of its own. Its tombstone removes it, so the trashed project comes back
  // with an empty task list.
  writePulledRow(there_, "tasks", taskRow);

  const LoadedWorkspace theirs = loaded(there_);
  EXPECT_TRUE(theirs.projects.empty());
  ASSERT_EQ(theirs.trashedProjects.size(), 1u);
  EXPECT_EQ(theirs.trashedProjects.front()->deletedAt, 9);
  EXPECT_TRUE(theirs.trashedProjects.front()->tasks.empty());
}

TEST_F(SyncTables, APictureTravelsThroughTheBucketAndOnlyAPictureIsTakenBack) {
  // The table keeps a picture as a data URL. outgoingRow has to split that into raw bytes for the
  // bucket and a content type for the row.
  ImageTable(here_).put({kHash, "data:image/png;base64," + encodeBase64(kPng), 90, 3});
  const auto outgoing = outgoingRow(here_, {"images", kHash, OutboxOp::Upsert, 4}, kUser);
  ASSERT_TRUE(outgoing && outgoing->upload);
  EXPECT_EQ(outgoing->upload->path, kUser + "/" + kHash);
  EXPECT_EQ(outgoing->upload->bytes, kPng);
  EXPECT_TRUE(outgoing->row["data"].is_null()) << "the bytes go to the bucket, not into the row";
  EXPECT_EQ(outgoing->row["content_type"], "image/png");

  // The row holds no bytes, so writing it cannot complete the picture. The PictureFetch tells the
  // caller which object to download, and pictureRecordOf then turns the downloaded bytes into the
  // record to store.
  const auto followUp = writePulledRow(there_, "images", outgoing->row);
  const auto* fetch = std::get_if<PictureFetch>(&followUp);
  ASSERT_NE(fetch, nullptr);
  EXPECT_EQ(fetch->path, kUser + "/" + kHash);
  const auto record = pictureRecordOf(*fetch, kPng);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->data, "data:image/png;base64," + encodeBase64(kPng));
  // Bytes that are no picture are not kept, whatever type the row declares.
  EXPECT_FALSE(pictureRecordOf({kHash, "p", "image/png", std::nullopt, 0}, "<svg onload=alert(1)>"));

  // The tombstone is applied on the device that has the picture. The local record is gone once
  // writePulledRow returns, and PictureRemoval is handed back as the follow-up.
  json tombstone = outgoing->row;
  tombstone["deleted_at"] = 8;
  const auto removal = writePulledRow(here_, "images", tombstone);
  ASSERT_TRUE(std::holds_alternative<PictureRemoval>(removal));
  EXPECT_FALSE(ImageTable(here_).get(kHash));
}

TEST_F(SyncTables, SettingsTravelOnlyForTheSyncedKeys) {
  ProjectRepository(here_).setMeta("theme", "dark");
  ProjectRepository(here_).setMeta("timezone", "Asia/Tokyo");
  EXPECT_EQ(pushed("kv_settings", "theme")["value"], "dark");
  EXPECT_FALSE(outgoingRow(here_, {"kv_settings", "timezone", OutboxOp::Upsert, 1}, kUser));

  // The pulled side filters as well as the sending side. Rows for unsynced keys are dropped
  // without an exception, so a server row cannot replace this device's time zone or session.
  for (const auto& key : {"theme", "timezone", "cloudSession"}) {
    writePulledRow(there_, "kv_settings", {{"key", key}, {"value", "pulled"}, {"updated_at", 5}, {"user_id", kUser}});
  }
  // Reads the meta table directly, so a refused key would show up if it had been stored. The value
  // is kept as JSON text, which is why the expected string includes its quotes.
  SqliteStatement keys = there_.prepare("SELECT key, value FROM meta WHERE key IN ('theme', 'timezone', 'cloudSession')");
  std::vector<std::pair<std::string, std::string>> stored;
  while (keys.step()) stored.emplace_back(keys.columnText(0), keys.columnText(1));
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"theme", "\"pulled\""}}));
}

TEST_F(SyncTables, ChangeTimesAndUnreadableRows) {
  ProjectRepository repository(here_);
  Project project = makeProject("p1", 10);
  project.updatedAt = 20;
  project.tasks = {makeTask("t1", 11)};
  repository.upsertProject(project);
  // updatedAt 20 takes precedence over the creation time 10.
  EXPECT_EQ(storedChangeTime(here_, "projects", "p1"), 20);
  EXPECT_EQ(storedChangeTime(here_, "tasks", "t1"), 11) << "a task without updatedAt counts from its creation";
  EXPECT_EQ(storedChangeTime(here_, "projects", "missing"), std::nullopt);
  // No picture was stored under this hash. The empty result is the same "nothing local" that lets
  // any remote row win.
  EXPECT_EQ(storedChangeTime(here_, "images", kHash), std::nullopt);

  // The key column depends on the table: hash for pictures, key for settings, id for tasks. A key
  // that is not a string, such as the number 5, gives nullopt instead of being converted.
  EXPECT_EQ(pulledRowKey("images", {{"hash", kHash}}), kHash);
  EXPECT_EQ(pulledRowKey("kv_settings", {{"key", "theme"}}), "theme");
  EXPECT_EQ(pulledRowKey("tasks", {{"id", 5}}), std::nullopt);
  // A malformed row throws, unlike an unsynced setting, which is skipped quietly.
  EXPECT_THROW(writePulledRow(there_, "tasks", {{"id", "t9"}}), std::invalid_argument) << "a task without its project";
  EXPECT_THROW(writePulledRow(there_, "projects", json::array()), std::invalid_argument);
  EXPECT_THROW(writePulledRow(there_, "images", {{"hash", "../../etc"}, {"user_id", kUser}}), std::invalid_argument)
      << "the hash names a path in the bucket";
  EXPECT_FALSE(outgoingRow(here_, {"tasks", "missing", OutboxOp::Upsert, 1}, kUser)) << "an entity no longer stored";
}

}  // namespace
}  // namespace veltra
