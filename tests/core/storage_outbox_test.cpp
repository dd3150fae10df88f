/*
 * Tests the outbox, the list of records changed while sync is active. Repository writes and direct
 * session calls go in, and the tests compare the resulting entries, their times and the number of
 * callback notifications. An entry is identified by table and id, so a later change to a record
 * replaces the earlier one. A parameterized suite then runs one repository write per case against
 * a common starting state and compares the complete outbox.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/sqlite_database.h"
#include "core/storage_error.h"
#include "core/storage_session.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using testing::makeFolder;
using testing::makeProject;
using testing::makeTask;

// The time of the fake clock, which entries get when the write brings no time of its own. The
// cases use small numbers such as 55 or 77 for explicit times, so the two sources can't be
// confused.
constexpr Millis kOutboxNow = 1000;

// Uses the session directly on the test thread, with no queue between. Sync is left off, so a test
// that expects entries must switch it on first. The clock is declared before the session that is
// built with it.
class OutboxTest : public ::testing::Test {
 protected:
  OutboxTest() : clock_(kOutboxNow), session_(dir_.file("veltra.db"), clock_) {
    session_.setOutboxCallback([this] { ++notifications_; });
  }

  testing::TempDir dir_;
  testing::FakeClock clock_;
  StorageSession session_;
  int notifications_ = 0;
};

OutboxEntry upsert(const char* table, const char* id, Millis time) {
  return {table, id, OutboxOp::Upsert, time};
}
OutboxEntry removal(const char* table, const char* id, Millis time) {
  return {table, id, OutboxOp::Delete, time};
}

// Covers three ways in: repository writes, a direct recordOutbox call and an image save. Sync was
// not switched on, so none may leave an entry or fire the callback.
TEST_F(OutboxTest, NothingIsRecordedWhileSyncIsInactive) {
  Repository& repository = session_.repository();
  Project project = makeProject("p1");
  project.tasks = {makeTask("t1")};
  repository.upsertProject(project);
  repository.setMeta("theme", "dark");
  repository.deleteProject("p1");
  session_.recordOutbox(upsert("projects", "p1", 5));
  session_.saveImageRecord({"abc", "data:x", 6, 7});
  EXPECT_TRUE(session_.listOutbox().empty());
  EXPECT_EQ(notifications_, 0);
}

TEST_F(OutboxTest, ChangeThenDeleteLeavesOneDeleteEntry) {
  session_.setSyncActive(true);
  Repository& repository = session_.repository();
  Project project = makeProject("p1", 10);
  project.tasks = {makeTask("t1")};
  repository.upsertProject(project);
  repository.updateProjectContent("p1", JsonText("{}"), 20);
  // Differs from the times 10 and 20 used above, which shows that the delete entries are stamped
  // by the clock.
  clock_.set(3000);
  repository.deleteProject("p1");
  EXPECT_EQ(session_.listOutbox(), (std::vector<OutboxEntry>{removal("projects", "p1", 3000),
                                                             removal("tasks", "t1", 3000)}));
  // One notification per repository call, not per entry: the delete alone wrote two entries.
  EXPECT_EQ(notifications_, 3);
}

TEST_F(OutboxTest, FailedWriteRecordsNothing) {
  session_.setSyncActive(true);
  session_.repository().upsertProject(makeProject("p1"));
  // Removes the traces of the setup write, so that anything found below comes from the failed
  // delete.
  session_.clearOutbox();
  notifications_ = 0;
  // The trigger makes SQLite abort the delete. Entries and notification depend on the write
  // succeeding, so neither may appear.
  session_.database().execute(
      "CREATE TRIGGER refuse BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(session_.repository().deleteProject("p1"), StorageError);
  EXPECT_TRUE(session_.listOutbox().empty());
  EXPECT_EQ(notifications_, 0);
}

TEST_F(OutboxTest, SwitchingSyncOffStopsRecording) {
  session_.setSyncActive(true);
  session_.repository().upsertFolder(makeFolder("f1"));
  session_.setSyncActive(false);
  session_.repository().upsertFolder(makeFolder("f2"));
  // Switching off keeps the entries already recorded: f1 stays and just f2 is left out.
  EXPECT_EQ(session_.listOutbox(), std::vector<OutboxEntry>{upsert("folders", "f1", kOutboxNow)});
}

TEST_F(OutboxTest, AccessCallsReadAndDeleteByKey) {
  session_.setSyncActive(true);
  session_.recordOutbox(upsert("tasks", "b", 1));
  session_.recordOutbox(upsert("projects", "z", 2));
  session_.recordOutbox(upsert("tasks", "a", 3));
  session_.recordOutbox(removal("tasks", "a", 4));
  // The list is sorted by table and then by id, not by time of recording. The four calls give
  // three entries, because the delete of task a replaced its upsert.
  EXPECT_EQ(session_.listOutbox(),
            (std::vector<OutboxEntry>{upsert("projects", "z", 2), removal("tasks", "a", 4),
                                      upsert("tasks", "b", 1)}));
  EXPECT_EQ(session_.readOutboxEntry({"tasks", "b"}), upsert("tasks", "b", 1));
  EXPECT_EQ(session_.readOutboxEntry({"tasks", "nope"}), std::nullopt);

  session_.deleteOutboxEntries({{"tasks", "a"}, {"projects", "z"}});
  EXPECT_EQ(session_.listOutbox(), std::vector<OutboxEntry>{upsert("tasks", "b", 1)});
  session_.deleteOutboxEntry({"tasks", "b"});
  EXPECT_TRUE(session_.listOutbox().empty());
  session_.recordOutbox(upsert("tasks", "c", 1));
  session_.clearOutbox();
  EXPECT_TRUE(session_.listOutbox().empty());
  // Five recordOutbox calls were made. Reading, deleting and clearing entries do not notify.
  EXPECT_EQ(notifications_, 5);
}

// One write and the complete outbox it must leave, in list order. The name becomes part of the
// test name, so it must be unique and consist of letters and digits.
struct RecordingCase {
  const char* name;
  std::function<void(Repository&)> write;
  std::vector<OutboxEntry> expected;
};

// Each case starts from: folder f1 holding projects p1 (tasks t1, t2) and p2.
class OutboxRecordingTest : public OutboxTest,
                            public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(OutboxRecordingTest, RecordsTheEntriesOfTheWrite) {
  // The starting state is written before sync is switched on, so it leaves no entries and the
  // comparison sees the tested write alone.
  session_.repository().upsertFolder(makeFolder("f1"));
  for (const char* id : {"p1", "p2"}) {
    Project project = makeProject(id);
    project.folderId = "f1";
    if (project.id == "p1") project.tasks = {makeTask("t1"), makeTask("t2")};
    session_.repository().upsertProject(project);
  }
  session_.setSyncActive(true);

  GetParam().write(session_.repository());
  EXPECT_EQ(session_.listOutbox(), GetParam().expected);
}

// Copies the task to change it, since the shared tasks in these tests are const.
Task taskWithUpdate(const char* id, std::optional<Millis> updatedAt) {
  Task task = *makeTask(id);
  task.updatedAt = updatedAt;
  return task;
}

// Writes that touch several records must list them all: deleting a project also removes its tasks,
// and deleting a folder updates the projects it held. Orders are recorded as kv_settings entries
// under a key, with "root" for folders without a parent. The last two cases expect nothing, one
// because the "mcp" key is kept on the device, the other because loading changes no record.
INSTANTIATE_TEST_SUITE_P(
    Writes, OutboxRecordingTest,
    ::testing::Values(
        RecordingCase{"upsertProject",
                      [](Repository& r) {
                        Project p = makeProject("p3");
                        // The entry takes this time, not the clock's 1000.
                        p.updatedAt = 77;
                        r.upsertProject(p);
                      },
                      {upsert("projects", "p3", 77)}},
        RecordingCase{"deleteProject",
                      [](Repository& r) { r.deleteProject("p1"); },
                      {removal("projects", "p1", kOutboxNow), removal("tasks", "t1", kOutboxNow),
                       removal("tasks", "t2", kOutboxNow)}},
        RecordingCase{"softDeleteProject",
                      [](Repository& r) { r.softDeleteProject("p1", 55); },
                      {upsert("projects", "p1", 55)}},
        RecordingCase{"updateProjectMetaWithoutTime",
                      [](Repository& r) {
                        // The patch has no updatedAt, so the entry falls back to the clock.
                        ProjectMetaPatch patch;
                        patch.name = "x";
                        r.updateProjectMeta("p2", patch);
                      },
                      {upsert("projects", "p2", kOutboxNow)}},
        RecordingCase{"deleteFolder",
                      [](Repository& r) { r.deleteFolder("f1"); },
                      {removal("folders", "f1", kOutboxNow), upsert("projects", "p1", kOutboxNow),
                       upsert("projects", "p2", kOutboxNow)}},
        RecordingCase{"reorderFoldersAtRoot",
                      [](Repository& r) { r.reorderFolders({}, {"f1"}); },
                      {upsert("kv_settings", "folderOrder:root", kOutboxNow)}},
        RecordingCase{"upsertTasks",
                      [](Repository& r) {
                        // Each task is stamped separately: a with its own updatedAt of 9, b, which
                        // has none, with the clock's 1000.
                        r.upsertTasks("p2",
                                      {std::make_shared<const Task>(taskWithUpdate("a", 9)),
                                       std::make_shared<const Task>(taskWithUpdate("b", {}))});
                      },
                      {upsert("tasks", "a", 9), upsert("tasks", "b", kOutboxNow)}},
        RecordingCase{"moveTaskToProject",
                      [](Repository& r) {
                        // One call changes three records, and all of them get the time passed in,
                        // 66.
                        r.moveTaskToProject("t1", "p1", "p2", JsonText("1"), JsonText("2"), 66);
                      },
                      {upsert("projects", "p1", 66), upsert("projects", "p2", 66),
                       upsert("tasks", "t1", 66)}},
        RecordingCase{
            "convertTaskToProject",
            [](Repository& r) {
              Project p = makeProject("p9");
              // The new project keeps its own time of 88, while the source project, the order and
              // the removed task get the 90 of the call. The change of active project leaves no
              // entry.
              p.updatedAt = 88;
              r.convertTaskToProject(p, "p1", JsonText("{}"), "t2", {"p1", "p9"}, "p9", 90);
            },
            {upsert("kv_settings", "projectOrder", 90), upsert("projects", "p1", 90),
             upsert("projects", "p9", 88), removal("tasks", "t2", 90)}},
        RecordingCase{"reorderTasks",
                      [](Repository& r) {
                        r.reorderTasks("p1", {"t2", "t1"});
                      },
                      {upsert("kv_settings", "taskOrder:p1", kOutboxNow)}},
        RecordingCase{"setMetaSynced",
                      [](Repository& r) { r.setMeta("colors", nullptr); },
                      {upsert("kv_settings", "colors", kOutboxNow)}},
        RecordingCase{"setMetaDeviceLocal", [](Repository& r) { r.setMeta("mcp", nullptr); }, {}},
        RecordingCase{"loadAll", [](Repository& r) { r.loadAll(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutboxTest, SavingTheSameImageTwiceWritesOneRecordAndOneEntry) {
  session_.setSyncActive(true);
  EXPECT_TRUE(session_.saveImageRecord({"h1", "data:a", 6, 10}));
  // A known hash is reported as false and changes nothing: the creation time stays 10 and no
  // second entry with time 20 appears.
  EXPECT_FALSE(session_.saveImageRecord({"h1", "data:a", 6, 20}));
  EXPECT_EQ(session_.imageHashes(), std::vector<std::string>{"h1"});
  EXPECT_EQ(session_.readImage("h1")->createdAt, 10);
  EXPECT_EQ(session_.listOutbox(), std::vector<OutboxEntry>{upsert("images", "h1", 10)});
}

}  // namespace
}  // namespace veltra
