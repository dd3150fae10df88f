/*
 * Tests the repository against a real SQLite file: what is written must come back from loadAll, in
 * the right order and in the right group. The tests write through the repository, then compare
 * loaded records, or count rows with SQL where loading would hide them, as with orphaned tasks.
 * Triggers provoke failures in the middle of a write. Many cases choose ids and creation times
 * that sort differently, so that the result shows which of the two decided the order.
 */
#include <gtest/gtest.h>

#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "core/storage_error.h"
#include "core/storage_schema.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using testing::makeFolder;
using testing::makeProject;
using testing::makeTask;

// The members depend on each other in the order of declaration: directory, database, repository.
// The tables are created in the constructor body, before a test makes its first repository call.
class RepositoryTest : public ::testing::Test {
 protected:
  RepositoryTest() : db_(SqliteDatabase::open(dir_.file("veltra.db"))), repository_(db_) {
    upgradeSchema(db_, 1);
  }

  // Works for projects, folders and tasks alike, since loaded records are held by pointer and have
  // an id.
  template <typename Records>
  static std::vector<std::string> idsOf(const Records& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record->id);
    return ids;
  }

  // Returns an empty list both for a project without tasks and for one that was not loaded.
  std::vector<std::string> taskIdsOf(const std::string& projectId) {
    for (const auto& project : repository_.loadAll().projects) {
      if (project->id == projectId) return idsOf(project->tasks);
    }
    return {};
  }

  // Gives the first column of the first row. The -1 for a query without rows can't be mistaken for
  // a count.
  std::int64_t count(const std::string& sql) {
    SqliteStatement select = db_.prepare(sql);
    return select.step() ? select.columnInt(0) : -1;
  }

  testing::TempDir dir_;
  SqliteDatabase db_;
  ProjectRepository repository_;
};

TEST_F(RepositoryTest, ProjectRecordsRoundTripWithBodiesUnchanged) {
  Project project = makeProject("p1", 5);
  project.kind = ProjectKind::Canvas;
  project.folderId = "f1";
  project.textColor = "#112233";
  project.statusColors = StatusColors{{TaskStatus::InProgress, "#abcdef"}};
  project.dateKey = "2025-01-31";
  // The uneven spacing is deliberate: it would be lost if the text were parsed and written again,
  // and the comparison of the raw strings below would fail.
  project.content = JsonText(R"({"type":"doc", "content" : [ ]})");
  project.canvas = JsonText(R"({"nodes":[],"edges":[],"viewport":{"x":0,"y":0,"zoom":1}})");
  Task task = *makeTask("t1", 7);
  task.status = TaskStatus::Done;
  task.priority = TaskPriority::High;
  task.dueDate = 123;
  task.dueHasTime = false;
  task.completedAt = 8;
  task.updatedAt = 9;
  project.tasks = {std::make_shared<const Task>(task)};
  repository_.upsertProject(project);

  const LoadedWorkspace loaded = repository_.loadAll();
  ASSERT_EQ(loaded.projects.size(), 1u);
  const Project& stored = *loaded.projects[0];
  EXPECT_EQ(toJson(stored), toJson(project));
  EXPECT_EQ(stored.content.str(), project.content.str());
  EXPECT_EQ(stored.canvas->str(), project.canvas->str());
  // Compares the task as a whole, including the optional fields set above.
  EXPECT_EQ(*stored.tasks[0], task);
}

TEST_F(RepositoryTest, UpsertProjectReplacesItsTaskRows) {
  Project project = makeProject("p1");
  project.tasks = {makeTask("a"), makeTask("b")};
  repository_.upsertProject(project);
  repository_.upsertProject(makeProject("p2"));
  // A task in another project, to show that replacing the rows of p1 leaves those of p2 alone.
  repository_.upsertTask("p2", *makeTask("other"));

  project.tasks = {makeTask("c")};
  repository_.upsertProject(project);
  EXPECT_EQ(taskIdsOf("p1"), std::vector<std::string>{"c"});

  // An empty task list is a replacement too: it removes the last row instead of leaving the tasks
  // untouched.
  project.tasks.clear();
  repository_.upsertProject(project);
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE projectId = 'p1'"), 0);
  EXPECT_EQ(taskIdsOf("p2"), std::vector<std::string>{"other"});
}

TEST_F(RepositoryTest, FailedMultiTableCallLeavesNothingHalfWritten) {
  Project project = makeProject("p1");
  project.tasks = {makeTask("old")};
  repository_.upsertProject(project);
  // Refuses one particular task id, so the call fails after it has begun to write.
  db_.execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON tasks WHEN NEW.id = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  Project changed = project;
  changed.name = "Changed";
  // The acceptable task comes before the refused one. The new name, the removal of "old" and the
  // insert of "new" must all be undone together.
  changed.tasks = {makeTask("new"), makeTask("bad")};
  EXPECT_THROW(repository_.upsertProject(changed), StorageError);

  const LoadedWorkspace loaded = repository_.loadAll();
  ASSERT_EQ(loaded.projects.size(), 1u);
  EXPECT_EQ(loaded.projects[0]->name, project.name);
  EXPECT_EQ(idsOf(loaded.projects[0]->tasks), std::vector<std::string>{"old"});
  repository_.upsertTask("p1", *makeTask("after"));  // the connection is usable again
  // The restored "old" and the task just added.
  EXPECT_EQ(taskIdsOf("p1").size(), 2u);
}

TEST_F(RepositoryTest, ProjectsLoadInIdOrderWithoutAStoredOrder) {
  // Creation times would give c, b, a, so the expected a, b, c can come from the ids alone.
  for (const auto& [id, created] : {std::pair{"c", 1}, {"a", 3}, {"b", 2}}) {
    repository_.upsertProject(makeProject(id, created));
  }
  EXPECT_EQ(idsOf(repository_.loadAll().projects), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RepositoryTest, StoredProjectOrderComesFirstThenUnlistedByCreation) {
  for (const auto& [id, created] : {std::pair{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 9}}) {
    repository_.upsertProject(makeProject(id, created));
  }
  // Listed ids come first, in list order, and the unknown one is skipped. The rest follow by
  // creation time: d with 2, b with 4, e with 9.
  repository_.reorderProjects({"c", "missing", "a"});
  EXPECT_EQ(idsOf(repository_.loadAll().projects),
            (std::vector<std::string>{"c", "a", "d", "b", "e"}));
}

TEST_F(RepositoryTest, OrderListsWithEscapesOrOtherValuesStillOrder) {
  for (const auto& [id, created] : {std::pair{"a", 1}, {"q\"x", 2}, {"b\\y", 3}}) {
    repository_.upsertProject(makeProject(id, created));
  }
  // The ids contain a backslash and a quote, which are escaped in the stored JSON and must still
  // match. The number and the null are skipped, and the unlisted a comes last.
  repository_.setMeta("projectOrder", nlohmann::json{"b\\y", 5, nullptr, "q\"x"});
  EXPECT_EQ(idsOf(repository_.loadAll().projects), (std::vector<std::string>{"b\\y", "q\"x", "a"}));
  // An object in place of a list counts as no order, so the projects return to id order; creation
  // order would put q"x second.
  repository_.setMeta("projectOrder", nlohmann::json{{"not", "a list"}});
  EXPECT_EQ(idsOf(repository_.loadAll().projects), (std::vector<std::string>{"a", "b\\y", "q\"x"}));
}

TEST_F(RepositoryTest, TasksFollowTheirStoredOrderThenCreation) {
  Project project = makeProject("p1");
  project.tasks = {makeTask("t1", 30), makeTask("t2", 10), makeTask("t3", 20), makeTask("t4", 5)};
  repository_.upsertProject(project);
  // Without a stored order tasks sort by creation time, 5, 10, 20, 30, unlike projects and
  // folders, which then sort by id.
  EXPECT_EQ(taskIdsOf("p1"), (std::vector<std::string>{"t4", "t2", "t3", "t1"}));

  repository_.reorderTasks("p1", {"t3", "t1"});
  // The listed t3 and t1 lead, then the others by creation: t4 with 5 and t2 with 10.
  EXPECT_EQ(taskIdsOf("p1"), (std::vector<std::string>{"t3", "t1", "t4", "t2"}));
}

TEST_F(RepositoryTest, FoldersAreGroupedByParentWhenAnyFolderOrderExists) {
  // Two groups are mixed here: a, c and e have no parent, b and d lie in a. Until an order is
  // stored, the groups play no part and plain id order applies.
  repository_.upsertFolder(makeFolder("a", std::nullopt, 1));
  repository_.upsertFolder(makeFolder("b", "a", 1));
  repository_.upsertFolder(makeFolder("c", std::nullopt, 2));
  repository_.upsertFolder(makeFolder("d", "a", 2));
  repository_.upsertFolder(makeFolder("e", std::nullopt, 0));
  EXPECT_EQ(idsOf(repository_.loadAll().folders),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));

  repository_.reorderFolders(std::nullopt, {"c"});
  // The absent parent is stored under the word "root" in the key.
  EXPECT_EQ(count("SELECT count(*) FROM meta WHERE key = 'folderOrder:root'"), 1);
  // Root group first (its first member "a" comes first), listed "c", then by
  // creation; the "a" group keeps storage order.
  EXPECT_EQ(idsOf(repository_.loadAll().folders),
            (std::vector<std::string>{"c", "e", "a", "b", "d"}));

  // Reorders the children of a; the order of the root group stays as it was.
  repository_.reorderFolders("a", {"d", "b"});
  EXPECT_EQ(idsOf(repository_.loadAll().folders),
            (std::vector<std::string>{"c", "e", "a", "d", "b"}));
}

// A soft delete keeps the row and sets its deletion time. Loading uses that to put the record into
// the trashed list instead of the live one, and restoring brings it back.
TEST_F(RepositoryTest, TrashedRecordsLoadSeparately) {
  repository_.upsertProject(makeProject("live"));
  repository_.upsertProject(makeProject("gone"));
  repository_.softDeleteProject("gone", 50);
  repository_.upsertFolder(makeFolder("f1"));
  repository_.softDeleteFolder("f1", 60);
  // Not const, because the workspace is loaded again after the restore.
  LoadedWorkspace loaded = repository_.loadAll();
  EXPECT_EQ(idsOf(loaded.projects), std::vector<std::string>{"live"});
  ASSERT_EQ(idsOf(loaded.trashedProjects), std::vector<std::string>{"gone"});
  EXPECT_EQ(loaded.trashedProjects[0]->deletedAt, 50);
  EXPECT_EQ(idsOf(loaded.trashedFolders), std::vector<std::string>{"f1"});

  repository_.restoreProject("gone");
  repository_.restoreFolder("f1");
  loaded = repository_.loadAll();
  EXPECT_EQ(loaded.projects.size(), 2u);
  EXPECT_EQ(loaded.folders.size(), 1u);
}

TEST_F(RepositoryTest, DeleteFolderMovesLiveAndTrashedProjectsToTheRoot) {
  repository_.upsertFolder(makeFolder("f1"));
  for (const char* id : {"live", "trashed"}) {
    Project project = makeProject(id);
    project.folderId = "f1";
    repository_.upsertProject(project);
  }
  // A trashed project still refers to its folder. If the delete skipped it, a later restore would
  // bring back a project in a folder that no longer exists.
  repository_.softDeleteProject("trashed", 5);
  // Stores an order for the children of f1, so the test can see that deleting the folder removes
  // this key as well.
  repository_.reorderFolders("f1", {"x"});

  repository_.deleteFolder("f1");
  EXPECT_EQ(count("SELECT count(*) FROM projects WHERE folderId IS NOT NULL"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM folders"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM meta WHERE key = 'folderOrder:f1'"), 0);
  // Both projects survive the loss of their folder.
  EXPECT_EQ(count("SELECT count(*) FROM projects"), 2);
}

TEST_F(RepositoryTest, DeleteProjectRemovesItsTasksAndTaskOrder) {
  Project project = makeProject("p1");
  project.tasks = {makeTask("a")};
  repository_.upsertProject(project);
  // Stores the task order in the meta table, which must be empty again once the project is
  // deleted.
  repository_.reorderTasks("p1", {"a"});
  repository_.deleteProject("p1");
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM projects"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM meta"), 0);
}

TEST_F(RepositoryTest, TaskRowWithMissingProjectIsSkippedButKept) {
  repository_.upsertProject(makeProject("p1"));
  repository_.upsertTask("p1", *makeTask("kept"));
  // The repository accepts a task for a project that does not exist. Loading must neither fail on
  // it nor delete it, so the row can be found by SQL alone.
  repository_.upsertTask("nowhere", *makeTask("orphan"));
  const LoadedWorkspace loaded = repository_.loadAll();
  ASSERT_EQ(loaded.projects.size(), 1u);
  EXPECT_EQ(idsOf(loaded.projects[0]->tasks), std::vector<std::string>{"kept"});
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE id = 'orphan'"), 1);
}

TEST_F(RepositoryTest, UpdateProjectMetaSetsOnlyTheGivenFields) {
  Project project = makeProject("p1");
  project.folderId = "f1";
  project.textColor = "#111111";
  project.statusColors = StatusColors{{TaskStatus::Done, "#222222"}};
  repository_.upsertProject(project);

  ProjectMetaPatch patch;
  // An empty optional assigned to the field means "clear it", while a field that is not assigned
  // means "leave it", as with textColor here.
  patch.folderId = std::optional<std::string>();
  // An empty set of colours also clears the field: it loads as no value, not as an empty map.
  patch.statusColors = std::optional<StatusColors>(StatusColors{});
  repository_.updateProjectMeta("p1", patch);
  ProjectMetaPatch rename;
  rename.name = "Renamed";
  rename.updatedAt = 99;
  repository_.updateProjectMeta("p1", rename);
  // Patching an unknown id neither throws nor creates a project, as the size check below confirms.
  repository_.updateProjectMeta("missing", rename);

  const LoadedWorkspace loaded = repository_.loadAll();
  ASSERT_EQ(loaded.projects.size(), 1u);
  const Project& stored = *loaded.projects[0];
  EXPECT_EQ(stored.name, "Renamed");
  EXPECT_EQ(stored.folderId, std::nullopt);
  EXPECT_EQ(stored.textColor, "#111111");
  EXPECT_EQ(stored.statusColors, std::nullopt);
  EXPECT_EQ(stored.updatedAt, 99);
}

TEST_F(RepositoryTest, MovingATaskRewritesBothDocuments) {
  Project source = makeProject("src");
  source.tasks = {makeTask("t")};
  repository_.upsertProject(source);
  repository_.upsertProject(makeProject("dst"));

  // The documents follow in the same order as the projects, source first. The task row, both texts
  // and both update times change in one call.
  repository_.moveTaskToProject("t", "src", "dst", JsonText(R"({"s":1})"), JsonText(R"({"d":1})"),
                                77);
  const LoadedWorkspace loaded = repository_.loadAll();
  ASSERT_EQ(loaded.projects.size(), 2u);
  // No order is stored, so the projects load by id, with dst before src.
  const Project& dst = *loaded.projects[0];
  const Project& src = *loaded.projects[1];
  EXPECT_EQ(idsOf(dst.tasks), std::vector<std::string>{"t"});
  EXPECT_TRUE(src.tasks.empty());
  EXPECT_EQ(src.content.str(), R"({"s":1})");
  EXPECT_EQ(dst.content.str(), R"({"d":1})");
  EXPECT_EQ(src.updatedAt, 77);
  EXPECT_EQ(dst.updatedAt, 77);
}

TEST_F(RepositoryTest, ConvertTaskToProjectWritesEverythingAtOnce) {
  Project source = makeProject("src");
  source.tasks = {makeTask("t"), makeTask("u")};
  repository_.upsertProject(source);
  Project created = makeProject("new", 50);
  // The new project must start without tasks, so this one is not to be written.
  created.tasks = {makeTask("ignored")};

  // One call writes the new project, replaces the source document, deletes task t, and stores the
  // project order and the active project. Without the stored order, "new" would load before "src".
  repository_.convertTaskToProject(created, "src", JsonText(R"({"after":true})"), "t",
                                   {"src", "new"}, std::string("new"), 60);
  const LoadedWorkspace loaded = repository_.loadAll();
  EXPECT_EQ(idsOf(loaded.projects), (std::vector<std::string>{"src", "new"}));
  EXPECT_EQ(idsOf(loaded.projects[0]->tasks), std::vector<std::string>{"u"});
  EXPECT_EQ(loaded.projects[0]->content.str(), R"({"after":true})");
  EXPECT_TRUE(loaded.projects[1]->tasks.empty());
  EXPECT_EQ(loaded.settings.activeProjectId, "new");
}

TEST_F(RepositoryTest, SettingsComeFromMetaMergedOverDefaults) {
  repository_.setMeta("theme", "dark");
  // Gives a token but no port, so the port read below must come from the defaults: the object is
  // merged key by key, not replaced as a whole.
  repository_.setMeta("mcp", nlohmann::json{{"token", "secret"}});
  repository_.setMeta("pushEnabled", true);
  const WorkspaceSettings settings = repository_.loadAll().settings;
  EXPECT_EQ(settings.theme, Theme::Dark);
  EXPECT_EQ(settings.mcpToken(), "secret");
  EXPECT_EQ(settings.mcpPort(), 8765);
  EXPECT_TRUE(settings.pushEnabled);
  EXPECT_EQ(settings.activeView, MainView::Project);
}

}  // namespace
}  // namespace veltra
