/*
 * Checks that a project's task list follows the task spans in its document. reconcileTasks
 * compares spans with tasks: a task without a span is removed and kept in the registry, and a span
 * that names a kept task brings it back, while spans it cannot match are reported as orphans.
 * syncTaskTexts is the separate step that copies span text into tasks. The store and the registry
 * are shared by all calls in a test, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "core/store_harness.h"
#include "documents/detached_task_registry.h"
#include "documents/task_reconcile.h"

namespace veltra {
namespace {

using testing::StoreHarness;
using Ids = std::vector<std::string>;

// Each test starts with two projects; "Notes" holds t1 and t2. t1 gets a status, priority and due
// date other than the defaults, so a restore that rebuilt the task from its span text alone would
// be noticed.
class TaskReconcile : public ::testing::Test {
 protected:
  TaskReconcile() : h(options()) {
    h.hydrate();
    notes = h.store().addProject("Notes");
    other = h.store().addProject("Other");
    h.store().addTask(notes, "t1", "Write tests", "m1");
    h.store().addTask(notes, "t2", "Ship it", "m2");
    TaskPatch patch;
    patch.status = TaskStatus::InProgress;
    patch.priority = TaskPriority::High;
    patch.dueDate = Millis{1'800'000'000'000};
    h.store().updateTaskDetails(notes, "t1", patch);
    h.runPending();
  }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }
  Ids taskIds(const std::string& projectId) {
    Ids ids;
    for (const TaskPtr& task : h.state().findProject(projectId)->tasks) ids.push_back(task->id);
    return ids;
  }
  // Returns null when the project has no such task, but the project itself must exist.
  TaskPtr task(const std::string& projectId, const std::string& taskId) {
    const ProjectPtr project = h.state().findProject(projectId);
    const auto index = project->findTask(taskId);
    return index ? project->tasks[*index] : nullptr;
  }
  ReconcileResult reconcile(const std::string& projectId, const std::vector<TaskSpan>& spans) {
    auto result = reconcileTasks(h.store(), registry, projectId, spans);
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value. On failure the test goes on with an empty result.
    EXPECT_TRUE(result.has_value());
    return result.value_or(ReconcileResult{});
  }
  // The fields are task id, mark id, text and the id of the task the span was copied from, which
  // is empty for a span in its original place.
  const TaskSpan t1{"t1", "m1", "Write tests", {}};
  const TaskSpan t2{"t2", "m2", "Ship it", {}};

  StoreHarness h;
  DetachedTaskRegistry registry;
  std::string notes;
  std::string other;
};

TEST_F(TaskReconcile, MatchingSpansChangeNothing) {
  // The address is compared, not the content: a call with nothing to do must not even publish a
  // new state. The extra " again" span also shows that reconciling leaves task text alone.
  const StoreState* before = &h.state();
  const ReconcileResult result = reconcile(notes, {t1, TaskSpan{"t1", "m1", " again", {}}, t2});
  EXPECT_FALSE(result.anything());
  EXPECT_EQ(before, &h.state());
}

TEST_F(TaskReconcile, VanishedSpanDeletesTheTaskAndUndoRestoresItUnchanged) {
  const Task original = *task(notes, "t1");

  const ReconcileResult removed = reconcile(notes, {t2});
  EXPECT_EQ(removed.removed, Ids{"t1"});
  EXPECT_EQ(taskIds(notes), Ids{"t2"});
  EXPECT_TRUE(registry.holds("t1"));

  h.clock().advance(5000);
  const ReconcileResult restored = reconcile(notes, {t1, t2});
  EXPECT_EQ(restored.restored, Ids{"t1"});
  EXPECT_TRUE(restored.orphans.empty());
  // A restored task is appended at the end, not put back at its old place, whatever the order of
  // the spans.
  EXPECT_EQ(taskIds(notes), (Ids{"t2", "t1"}));
  Task back = *task(notes, "t1");
  EXPECT_EQ(back.updatedAt, h.clock().nowMs());
  // Only updatedAt may differ, because the restore counts as a change at the current time. Setting
  // it back lets the whole task be compared at once.
  back.updatedAt = original.updatedAt;
  EXPECT_EQ(back, original);
  EXPECT_FALSE(registry.holds("t1"));

  // Redo deletes it again, and a second undo still brings it back.
  EXPECT_EQ(reconcile(notes, {t2}).removed, Ids{"t1"});
  EXPECT_EQ(reconcile(notes, {t2, t1}).restored, Ids{"t1"});

  h.runPending();
  const LoadedWorkspace stored = h.reload();
  for (const ProjectPtr& project : stored.projects) {
    if (project->id != notes) continue;
    const auto index = project->findTask("t1");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(project->tasks[*index]->status, TaskStatus::InProgress);
    EXPECT_EQ(project->tasks[*index]->priority, TaskPriority::High);
  }
}

// A span counts only with both ids. With one missing it neither keeps its task nor shows up as an
// orphan.
TEST_F(TaskReconcile, SpansWithoutBothIdsDoNotKeepATaskAlive) {
  const ReconcileResult result =
      reconcile(notes, {TaskSpan{"t1", "", "Write tests", {}}, TaskSpan{"", "m2", "Ship it", {}}});
  EXPECT_EQ(result.removed, (Ids{"t1", "t2"}));
  EXPECT_TRUE(result.orphans.empty());
  EXPECT_TRUE(taskIds(notes).empty());
}

TEST_F(TaskReconcile, SpansNamingNoKnownTaskAreOrphans) {
  h.store().addTask(other, "elsewhere", "Lives in Other", "m9");
  const ReconcileResult result =
      reconcile(notes, {t1, t2, TaskSpan{"ghost", "g", "Boo", {}}, TaskSpan{"ghost", "g2", "!", {}},
                        TaskSpan{"elsewhere", "m9", "copy", {}}});
  // Two spans of "ghost" give one entry, in order of first appearance. "elsewhere" is a live task
  // of another project, so it is not taken over from there.
  EXPECT_EQ(result.orphans, (Ids{"ghost", "elsewhere"}));
  EXPECT_EQ(taskIds(notes), (Ids{"t1", "t2"}));
  EXPECT_EQ(taskIds(other), Ids{"elsewhere"});
}

TEST_F(TaskReconcile, CutTaskPastedIntoAnotherProjectMovesUnderTheNewIds) {
  ASSERT_EQ(reconcile(notes, {t2}).removed, Ids{"t1"});

  const ReconcileResult pasted =
      reconcile(other, {TaskSpan{"n1", "nm1", "Write ", "t1"}, TaskSpan{"n1", "nm1", "tests ", "t1"}});
  EXPECT_EQ(pasted.restored, Ids{"n1"});
  const TaskPtr moved = task(other, "n1");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->markId, "nm1");
  EXPECT_EQ(moved->text, "Write tests");
  EXPECT_EQ(moved->status, TaskStatus::InProgress);
  EXPECT_EQ(moved->dueDate, Millis{1'800'000'000'000});
  EXPECT_FALSE(registry.holds("t1"));

  // The same cut text pasted a second time is plain text.
  const ReconcileResult again =
      reconcile(other, {TaskSpan{"n1", "nm1", "Write tests", {}}, TaskSpan{"n2", "nm2", "Write tests", "t1"}});
  EXPECT_EQ(again.orphans, Ids{"n2"});
  EXPECT_EQ(taskIds(other), Ids{"n1"});
}

// t1 was never removed from Notes, so the registry holds nothing to move and the copy gets no
// task.
TEST_F(TaskReconcile, PastedCopyOfALiveTaskIsAnOrphan) {
  const ReconcileResult result = reconcile(other, {TaskSpan{"n1", "nm1", "Write tests", "t1"}});
  EXPECT_EQ(result.orphans, Ids{"n1"});
  EXPECT_TRUE(taskIds(other).empty());
  EXPECT_EQ(taskIds(notes), (Ids{"t1", "t2"}));
}

// A blank paste could not give the task a text, so it does not use up the kept copy, and the later
// undo in Notes still finds it.
TEST_F(TaskReconcile, BlankPastedTextLeavesTheKeptCopyForUndo) {
  reconcile(notes, {t2});
  EXPECT_EQ(reconcile(other, {TaskSpan{"n1", "nm1", "  ", "t1"}}).orphans, Ids{"n1"});
  EXPECT_EQ(reconcile(notes, {t1, t2}).restored, Ids{"t1"});
}

TEST_F(TaskReconcile, UnknownOrTrashedProjectChangesNothing) {
  EXPECT_FALSE(reconcileTasks(h.store(), registry, "nope", {t1}).has_value());
  h.store().deleteProject(notes);
  // An empty span list would remove every task of a live project. For a trashed one the call stops
  // before that, so nothing enters the registry.
  EXPECT_FALSE(reconcileTasks(h.store(), registry, notes, {}).has_value());
  EXPECT_EQ(registry.size(), 0u);
}

TEST_F(TaskReconcile, TaskTextFollowsItsSpans) {
  // The two t1 spans are joined across the t2 span between them: " Write " + "more tests " is
  // trimmed to "Write more tests". t2 already has its text, so it is not reported as changed.
  const auto changed = syncTaskTexts(
      h.store(), notes,
      {TaskSpan{"t1", "m1", " Write ", {}}, TaskSpan{"t2", "m2", "Ship it", {}},
       TaskSpan{"t1", "m1", "more tests ", {}}});
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(*changed, Ids{"t1"});
  EXPECT_EQ(task(notes, "t1")->text, "Write more tests");
  EXPECT_EQ(task(notes, "t2")->text, "Ship it");
  EXPECT_EQ(task(notes, "t1")->status, TaskStatus::InProgress);
}

TEST_F(TaskReconcile, BlankSpanTextKeepsTheOldTaskText) {
  // The no-break space counts as blank too. The result is an empty list, since the project exists;
  // an unknown project gives no value at all.
  const auto changed = syncTaskTexts(h.store(), notes, {TaskSpan{"t1", "m1", " \u00a0 ", {}}});
  ASSERT_TRUE(changed.has_value());
  EXPECT_TRUE(changed->empty());
  EXPECT_EQ(task(notes, "t1")->text, "Write tests");
  EXPECT_FALSE(syncTaskTexts(h.store(), "nope", {t1}).has_value());
}

}  // namespace
}  // namespace veltra
