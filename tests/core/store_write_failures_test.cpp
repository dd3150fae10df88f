// What happens to changes the database refuses: they wait and are written
// when it takes writes again, in order; the error stays visible meanwhile;
// jobs and units are written whole or not at all.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/sqlite_database.h"
#include "core/storage_error.h"
#include "store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

constexpr int kConstraintFailure = 19;  // SQLITE_CONSTRAINT: no retry mends it

// Each test gets a hydrated, empty workspace. The harness sits behind a pointer so that `SetUp`
// can be called again within a test to replace it, as the test of the many-row jobs does.
class StoreWriteFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    harness_ = std::make_unique<StoreHarness>(options);
    h().hydrate();
  }
  StoreHarness& h() { return *harness_; }

  // A read-only database file, as far as this connection can tell.
  void refuseWrites(bool refuse) {
    // With `query_only` on, SQLite refuses writes with its "readonly" error but still answers
    // reads, so `reload` can show what is stored during the outage. The store treats this error as
    // passing and keeps the writes for a retry.
    h().onStorage([refuse](StorageSession& session) {
      session.database().execute(refuse ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
    });
  }
  // Fails, for good, every write that runs `sql` (a trigger).
  void installFault(const std::string& sql) {
    // `RAISE(ABORT)` in a trigger is reported as a constraint failure, which the store gives up on
    // instead of retrying. That is the difference from `refuseWrites`.
    h().onStorage([sql](StorageSession& session) { session.database().execute(sql); });
  }
  bool showing(std::string_view key) {
    for (const auto& toast : h().toasts().toasts()) {
      if (toast.key == key) return true;
    }
    return false;
  }
  // Searches a workspace that is already loaded, so one reload can serve several checks. Most
  // callers dereference the result at once, so a project missing from storage crashes the test
  // instead of failing an expectation.
  static ProjectPtr storedProject(const LoadedWorkspace& loaded, const std::string& id) {
    for (const auto& project : loaded.projects) {
      if (project->id == id) return project;
    }
    return nullptr;
  }

  std::unique_ptr<StoreHarness> harness_;
};

TEST_F(StoreWriteFailures, RefusedWritesWaitInOrderAndAreWrittenWhenTheDatabaseTakesWritesAgain) {
  const std::string id = h().store().addProject("Before");
  h().runPending();
  refuseWrites(true);
  // Two renames of one row with another write between them: if the retry ran them out of order,
  // "First" could end up stored instead of "Last".
  h().store().renameProject(id, "First");
  const std::string folderId = h().store().addFolder("Folder");
  h().store().renameProject(id, "Last");
  h().runPending();

  // Memory keeps the changes; the error names the cause and stays up.
  EXPECT_EQ(h().state().findProject(id)->name, "Last");
  EXPECT_GE(h().store().unsavedWrites().waiting.size(), 3u);
  EXPECT_NE(h().store().unsavedWrites().reason.find("readonly"), std::string::npos)
      << h().store().unsavedWrites().reason;
  EXPECT_TRUE(showing(ToastStore::kSaveFailedKey));
  // Twenty seconds, to show that this toast does not time out like a passing notice while the
  // writes still wait.
  h().advance(20000);
  EXPECT_TRUE(showing(ToastStore::kSaveFailedKey)) << "the error went away while nothing was saved";
  EXPECT_EQ(storedProject(h().reload(), id)->name, "Before");

  refuseWrites(false);
  // The next retry comes within the longest backoff.
  for (Millis waited = 0; waited < BackgroundPersistence::kLongestRetry.count() &&
                          !h().store().unsavedWrites().waiting.empty();
       waited += 250) {
    h().advance(250);
  }
  const LoadedWorkspace stored = h().reload();
  EXPECT_EQ(storedProject(stored, id)->name, "Last") << "the waiting writes ran out of order";
  ASSERT_EQ(stored.folders.size(), 1u);
  EXPECT_EQ(stored.folders[0]->id, folderId);
  EXPECT_TRUE(h().store().unsavedWrites().empty());
  EXPECT_FALSE(showing(ToastStore::kSaveFailedKey));
  EXPECT_TRUE(showing(ToastStore::kSavedAgainKey));
}

TEST_F(StoreWriteFailures, TheErrorComesBackAfterItWasDismissedWhileWritesStillWait) {
  const std::string id = h().store().addProject("P");
  h().runPending();
  refuseWrites(true);
  h().store().renameProject(id, "Q");
  h().runPending();
  ASSERT_TRUE(showing(ToastStore::kSaveFailedKey));
  // Takes the first toast to be the save error, so no other toast may come before it here.
  h().toasts().dismiss(h().toasts().toasts().front().id);
  // The longest backoff is enough for at least one more retry; that retry fails too and has to
  // raise the error again.
  h().advance(BackgroundPersistence::kLongestRetry.count());
  EXPECT_TRUE(showing(ToastStore::kSaveFailedKey));
}

TEST_F(StoreWriteFailures, AWriteThatFailsForGoodIsReportedAndDoesNotHoldBackLaterOnes) {
  const std::string id = h().store().addProject("P");
  // Queued ahead of the rename on purpose: a write that can never succeed must leave the queue, or
  // the rename behind it would wait forever. It ends up in `lost`, not in `waiting`, and shows the
  // other toast.
  h().store().persistInBackground(
      "broken", [](Repository&) { throw StorageError("constraint failed", kConstraintFailure); });
  h().store().renameProject(id, "Renamed");
  h().runPending();
  EXPECT_EQ(storedProject(h().reload(), id)->name, "Renamed");
  EXPECT_TRUE(showing(ToastStore::kSaveLostKey));
  EXPECT_FALSE(showing(ToastStore::kSaveFailedKey));
  EXPECT_EQ(h().store().unsavedWrites().lost, std::vector<std::string>{"broken"});
  EXPECT_TRUE(h().store().unsavedWrites().waiting.empty());
}

TEST_F(StoreWriteFailures, SettlingAtShutdownTriesOnceMoreAndReportsWhatIsStillUnsaved) {
  const std::string id = h().store().addProject("P");
  h().runPending();
  refuseWrites(true);
  h().store().renameProject(id, "Q");
  std::optional<UnsavedWrites> report;
  // The callback fills a local variable by reference, so it has to run before the test ends;
  // `runPending` sees to that.
  h().store().settleWrites([&](const UnsavedWrites& unsaved) { report = unsaved; });
  h().runPending();
  ASSERT_TRUE(report);
  // Being reported does not drop the write. It stays queued, and the second settle below stores
  // it.
  EXPECT_EQ(report->waiting, std::vector<std::string>{"renameProject"});

  refuseWrites(false);
  // Cleared so that the next `ASSERT_TRUE` cannot be met by the first answer.
  report.reset();
  h().store().settleWrites([&](const UnsavedWrites& unsaved) { report = unsaved; });
  h().runPending();
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->empty());
  EXPECT_EQ(storedProject(h().reload(), id)->name, "Q");
}

// ---- Units ----

TEST_F(StoreWriteFailures, AUnitThatThrowsLeavesMemoryBufferedWritesAndStorageAsBefore) {
  const std::string id = h().store().addProject("P");
  h().runPending();
  const auto before = h().store().snapshot();
  int notified = 0;
  const Subscription watching =
      h().store().subscribe([&](const StoreState&, const StoreState&) { ++notified; });
  // The three changes take different paths: the rename and the folder are queued as writes, while
  // the content goes into the buffer. Undoing the unit has to take back all of them, as well as
  // the state in memory.
  EXPECT_THROW(h().store().runAsUnit([&] {
    h().store().renameProject(id, "Half");
    h().store().updateProjectContent(id, JsonText::fromJson(nlohmann::json::object()));
    h().store().addFolder("Half folder");
    throw std::runtime_error("handler failed");
  }),
               std::runtime_error);
  EXPECT_EQ(h().state().findProject(id)->name, "P");
  EXPECT_TRUE(h().state().folders->empty());
  EXPECT_EQ(h().state().findProject(id)->content, before->findProject(id)->content);
  EXPECT_FALSE(h().store().hasPendingWrite(id));
  EXPECT_GT(notified, 0) << "observers were not told the state went back";
  // Well past the 100 ms content buffer, so a buffered write that survived the undo would have
  // gone out before the reload.
  h().advance(1000);
  const LoadedWorkspace stored = h().reload();
  EXPECT_EQ(storedProject(stored, id)->name, "P");
  EXPECT_TRUE(stored.folders.empty());
}

TEST_F(StoreWriteFailures, AnInnerUnitThatThrowsIsUndoneAloneAndTheOuterOneIsWritten) {
  const std::string id = h().store().addProject("P");
  h().store().runAsUnit([&] {
    h().store().renameProject(id, "Outer");
    // `EXPECT_THROW` catches the exception inside the outer unit, so the outer one ends normally
    // and keeps its rename. Only the folder from the inner unit is undone.
    EXPECT_THROW(h().store().runAsUnit([&] {
      h().store().addFolder("Inner");
      throw std::runtime_error("inner failed");
    }),
                 std::runtime_error);
  });
  EXPECT_TRUE(h().state().folders->empty());
  const LoadedWorkspace stored = h().reload();
  EXPECT_EQ(storedProject(stored, id)->name, "Outer");
  EXPECT_TRUE(stored.folders.empty());
}

TEST_F(StoreWriteFailures, AUnitIsWrittenWholeOrNotAtAll) {
  const std::string id = h().store().addProject("P");
  h().runPending();
  // The outer optional is empty until the callback has run. The inner one is the answer: empty
  // when the unit was stored, otherwise the reason it was not.
  std::optional<std::optional<std::string>> answer;
  h().store().runAsUnit(
      [&] {
        h().store().renameProject(id, "Renamed");
        // Called inside the unit, so this write belongs to it, and its failure must take the
        // rename down as well. Outside a unit, the same failure lets a later rename through.
        h().store().persistInBackground("broken", [](Repository&) {
          throw StorageError("constraint failed", kConstraintFailure);
        });
      },
      ProjectStore::UnitWrites::Own,
      [&](const std::optional<std::string>& failure) { answer = failure; });
  h().runPending();
  EXPECT_EQ(storedProject(h().reload(), id)->name, "P") << "half of the unit was written";
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->has_value()) << "the caller was told the unit is stored";
}

TEST_F(StoreWriteFailures, AUnitWithBufferedWritesAnswersOnceTheyAreStoredOrWithTheReason) {
  const std::string id = h().store().addProject("P");
  h().runPending();
  const JsonText typed =
      JsonText::fromJson({{"type", "doc"}, {"content", nlohmann::json::array()}});
  h().store().updateProjectContent(id, typed);
  std::optional<std::optional<std::string>> answer;
  const auto remember = [&](const std::optional<std::string>& failure) { answer = failure; };
  // The unit itself changes nothing. `WithBuffered` makes it take along the content buffered
  // above, so the answer speaks for that write.
  h().store().runAsUnit([] {}, ProjectStore::UnitWrites::WithBuffered, remember);
  EXPECT_FALSE(answer) << "answered before the write";
  h().runPending();  // no time passes: the 100 ms buffer did not fire
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->has_value());
  EXPECT_EQ(storedProject(h().reload(), id)->content, typed);

  refuseWrites(true);
  answer.reset();
  // For a refused write the caller gets the reason at once and is not left waiting for a later
  // retry to succeed.
  h().store().runAsUnit([&] { h().store().renameProject(id, "Q"); },
                        ProjectStore::UnitWrites::WithBuffered, remember);
  h().runPending();
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->has_value());
  EXPECT_NE((*answer)->find("readonly"), std::string::npos) << **answer;
}

// ---- Background jobs that write many rows ----

struct ManyRowJob {
  // Printed by `SCOPED_TRACE`, so a failure tells which row of the table it came from.
  const char* name;
  // Builds the workspace the job works on; returns what the job acts on.
  std::function<std::string(ProjectStore&)> prepare;
  // A trigger that refuses the job's last rows.
  const char* fault;
  // Its second argument is the string that `prepare` returned, such as the id of the folder to
  // delete.
  std::function<void(ProjectStore&, const std::string&)> run;
  // True when the stored workspace shows the job neither done nor half done.
  std::function<bool(const LoadedWorkspace&)> untouched;
};

// Makes three folders (Parent, A, B) and three projects (In A, In B, Direct). The checks in the
// table count on these numbers, and two of the triggers name "B" and "In B", so change them
// together.
std::string folderWithContents(ProjectStore& store) {
  const std::string parent = store.addFolder("Parent");
  for (const char* name : {"A", "B"}) {
    const std::string child = store.addFolder(name, parent);
    store.moveProjectToFolder(store.addProject(std::string("In ") + name), child);
  }
  store.moveProjectToFolder(store.addProject("Direct"), parent);
  return parent;
}

// The triggers are aimed at particular rows so that a job can write some rows before it is
// refused. Without one transaction around the job, those earlier rows would remain.
const ManyRowJob kManyRowJobs[] = {
    {"emptyTrash",
     [](ProjectStore& store) {
       const std::string folderId = folderWithContents(store);
       // Only fills the trash; the job under test is the emptying that follows.
       store.deleteFolder(folderId, FolderDeleteMode::Cascade);
       return folderId;
     },
     "CREATE TRIGGER fault BEFORE DELETE ON folders WHEN OLD.name = 'B' "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     [](ProjectStore& store, const std::string&) { store.emptyTrash(); },
     [](const LoadedWorkspace& loaded) {
       // All six items must still be in the trash: one fewer would mean that part of the emptying
       // was stored.
       return loaded.trashedProjects.size() == 3 && loaded.trashedFolders.size() == 3;
     }},
    {"deleteFolder with its contents", folderWithContents,
     "CREATE TRIGGER fault BEFORE UPDATE OF deletedAt ON projects WHEN NEW.name = 'In B' "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     [](ProjectStore& store, const std::string& folderId) {
       store.deleteFolder(folderId, FolderDeleteMode::Cascade);
     },
     [](const LoadedWorkspace& loaded) {
       // Nothing may have reached the trash, and all three folders must still be live.
       return loaded.trashedFolders.empty() && loaded.trashedProjects.empty() &&
              loaded.folders.size() == 3;
     }},
    {"deleteFolder moving its contents up", folderWithContents,
     "CREATE TRIGGER fault BEFORE UPDATE OF folderId ON projects "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     [](ProjectStore& store, const std::string& folderId) {
       store.deleteFolder(folderId, FolderDeleteMode::Detach);
     },
     [](const LoadedWorkspace& loaded) {
       if (!loaded.trashedFolders.empty()) return false;
       for (const auto& folder : loaded.folders) {
         // Parent is a top-level folder, so moving its contents up would leave A or B without a
         // parent. Either one found that way shows a half-done job.
         if (folder->name != "Parent" && !folder->parentId) return false;
       }
       return true;
     }},
    {"initSeedData", [](ProjectStore&) { return std::string(); },
     "CREATE TRIGGER fault BEFORE INSERT ON meta WHEN NEW.key = 'activeProjectId' "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     [](ProjectStore& store, const std::string&) { store.initSeedData(); },
     [](const LoadedWorkspace& loaded) { return loaded.projects.empty(); }},
};

TEST_F(StoreWriteFailures, AManyRowJobThatFailsPartWayLeavesNothingBehind) {
  for (const auto& job : kManyRowJobs) {
    SCOPED_TRACE(job.name);
    SetUp();  // a fresh workspace for each job
    const std::string subject = job.prepare(h().store());
    // The preparation must be stored before the trigger exists. `prepare` itself moves projects
    // into folders, which the `folderId` trigger would refuse.
    h().runPending();
    installFault(job.fault);
    job.run(h().store(), subject);
    h().runPending();
    EXPECT_TRUE(job.untouched(h().reload())) << "the job was stored half done";
    // A trigger failure is final, so the job must be listed as lost; an untouched workspace alone
    // could also mean that the job never ran.
    EXPECT_FALSE(h().store().unsavedWrites().lost.empty());
  }
}

}  // namespace
}  // namespace veltra
