/*
 * Checks what the project store does to tasks, both in memory and in the database. A task lives in
 * two places, a record in its project's `tasks` and text nodes in the project's document that
 * carry a `taskHighlight` mark with the same task id, and the tests check that adding, moving,
 * converting and decomposing keep the two in step. The fixture starts with three projects and one
 * marked task "t1". A test acts through `h.store()`, reads the new state with `project` and
 * `task`, and then often reads it again with `storedTask` or `storedProject`, which flush the
 * writes before they reload.
 */
#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "store_harness.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

// Texts of the text nodes marked for `taskId`, in document order.
void collectMarked(const json& node, const std::string& taskId, std::vector<std::string>& out) {
  // `value` and `contains` are meant for objects, and `value` throws on anything else, so other
  // JSON ends the walk here.
  if (!node.is_object()) return;
  if (node.value("type", "") == "text" && node.contains("marks")) {
    for (const auto& mark : node["marks"]) {
      // The type is tested first, so `attrs` is read only on a `taskHighlight` mark; marks of
      // other types need not have it.
      if (mark.value("type", "") == "taskHighlight" &&
          mark["attrs"].value("taskId", "") == taskId) {
        // One entry per text node: a span split over two nodes gives two entries. Comparing with a
        // one-element vector therefore also checks that the span stayed in one piece.
        out.push_back(node.value("text", ""));
      }
    }
  }
  if (node.contains("content")) {
    for (const auto& child : node["content"]) collectMarked(child, taskId, out);
  }
}
std::vector<std::string> markedTexts(const JsonText& document, const std::string& taskId) {
  std::vector<std::string> out;
  collectMarked(document.parse(), taskId, out);
  return out;
}
// Searches the serialized JSON for the text between quotes, so it must be a whole string: "Write"
// does not match "Write tests". Marks play no part, which lets a test find text whose mark was
// removed. Text that JSON escapes, such as a quote, would not be found.
bool containsText(const JsonText& document, const std::string& text) {
  return document.str().find("\"" + text + "\"") != std::string::npos;
}

class StoreTasks : public ::testing::Test {
 protected:
  // `options` is static because it runs here, before the fixture's members exist. The board is the
  // one canvas project, needed as a target that moves must refuse.
  StoreTasks() : h(options()) {
    h.hydrate();
    source = h.store().addProject("Source");
    target = h.store().addProject("Target");
    board = h.store().addProject("Board", ProjectKind::Canvas);
    addMarkedTask(source, "t1", "m1", "Write tests");
    h.runPending();
  }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }
  // Writes the span and the record with the same task and mark ids; a test that gives them
  // different ids would break the link the store works by. The project must exist, since its
  // content is read without a check.
  void addMarkedTask(const std::string& projectId, const std::string& taskId,
                     const std::string& markId, const std::string& text) {
    const json doc = appendParagraph(project(projectId)->content.parse(),
                                     json::array({markedTextNode(text, taskId, markId)}));
    h.store().updateProjectContent(projectId, JsonText::fromJson(doc));
    h.store().addTask(projectId, taskId, text, markId);
  }
  // Looks the project up in the current state at each call, so a test calls it again after a
  // change instead of keeping the old pointer.
  ProjectPtr project(const std::string& id) { return h.state().findProject(id); }
  // Null means that the project has no such task; the project itself must exist.
  TaskPtr task(const std::string& projectId, const std::string& taskId) {
    const ProjectPtr p = project(projectId);
    const auto index = p->findTask(taskId);
    return index ? p->tasks[*index] : nullptr;
  }
  // The stored task, after every write settled.
  TaskPtr storedTask(const std::string& projectId, const std::string& taskId) {
    h.store().flushPendingWrites();
    for (const auto& p : h.reload().projects) {
      if (p->id != projectId) continue;
      const auto index = p->findTask(taskId);
      // A missing task gives null, and so does a missing project below, so a null result alone
      // does not tell which of them is gone.
      return index ? p->tasks[*index] : nullptr;
    }
    return nullptr;
  }
  ProjectPtr storedProject(const std::string& id) {
    h.store().flushPendingWrites();
    for (const auto& p : h.reload().projects) {
      if (p->id == id) return p;
    }
    return nullptr;
  }

  StoreHarness h;
  std::string source, target, board;
};

TEST_F(StoreTasks, AddTaskAppendsAFreshRecord) {
  const TaskPtr added = task(source, "t1");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->status, TaskStatus::NotStarted);
  EXPECT_EQ(added->priority, TaskPriority::Medium);
  EXPECT_EQ(added->markId, "m1");
  // The clock has not moved since the constructor added the task, so the current time is still the
  // creation time.
  EXPECT_EQ(added->updatedAt, h.clock().nowMs());
  // Both sides are dereferenced: this compares the records' values, not their addresses, after a
  // round trip through the database.
  EXPECT_EQ(*storedTask(source, "t1"), *added);
}

// A toggle does not remember the status it replaced: InProgress becomes Done, and Done becomes
// NotStarted, not InProgress again.
TEST_F(StoreTasks, ToggleTwiceFromInProgressEndsNotStarted) {
  TaskPatch patch;
  patch.status = TaskStatus::InProgress;
  h.store().updateTaskDetails(source, "t1", patch);
  // Moves the clock off the creation time, so the completion stamp can only match if the toggle
  // set it.
  h.clock().advance(10);
  h.store().toggleTask(source, "t1");
  EXPECT_EQ(task(source, "t1")->status, TaskStatus::Done);
  EXPECT_EQ(task(source, "t1")->completedAt, h.clock().nowMs());
  h.store().toggleTask(source, "t1");
  EXPECT_EQ(task(source, "t1")->status, TaskStatus::NotStarted);
  EXPECT_EQ(task(source, "t1")->completedAt, std::nullopt);
  EXPECT_EQ(storedTask(source, "t1")->status, TaskStatus::NotStarted);
}

// `completedAt` is set on entering Done, kept by a repeated Done and by patches without a status,
// and cleared on leaving Done. With completion at T and the second patch at T + 100, the stamp
// must still read T.
TEST_F(StoreTasks, PatchesFollowTheCompletionRules) {
  TaskPatch done;
  done.status = TaskStatus::Done;
  h.store().updateTaskDetails(source, "t1", done);
  const Millis completed = h.clock().nowMs();
  h.clock().advance(100);
  h.store().updateTaskDetails(source, "t1", done);  // same status keeps the stamp
  TaskPatch priority;
  priority.priority = TaskPriority::High;
  h.store().updateTaskDetails(source, "t1", priority);
  EXPECT_EQ(task(source, "t1")->completedAt, completed);
  EXPECT_EQ(task(source, "t1")->priority, TaskPriority::High);
  EXPECT_EQ(storedTask(source, "t1")->completedAt, completed);

  TaskPatch reopen;
  reopen.status = TaskStatus::InProgress;
  h.store().updateTaskDetails(source, "t1", reopen);
  EXPECT_EQ(task(source, "t1")->completedAt, std::nullopt);
}

TEST_F(StoreTasks, MassUpdateTouchesOnlyListedTasksAndNothingForAnEmptyList) {
  addMarkedTask(source, "t2", "m2", "Second");
  addMarkedTask(source, "t3", "m3", "Third");
  const auto before = h.store().snapshot();
  int notifications = 0;
  // Subscribed after the extra tasks were added, so the count starts at zero for the mass updates
  // alone.
  auto subscription =
      h.store().subscribe([&](const StoreState&, const StoreState&) { ++notifications; });
  TaskPatch patch;
  patch.priority = TaskPriority::Low;
  h.store().massUpdateTasks(source, {}, patch);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(h.store().snapshot(), before);

  // The unknown id is skipped and does not stop the other two, and the whole list makes one
  // notification, not one per task.
  h.store().massUpdateTasks(source, {"t1", "t3", "elsewhere"}, patch);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(task(source, "t1")->priority, TaskPriority::Low);
  // Compares pointers: an unlisted task must be shared with the earlier snapshot, not copied.
  // Index 1 is "t2", as tasks are kept in the order they were added.
  EXPECT_EQ(task(source, "t2"), before->findProject(source)->tasks[1]);  // same object
  EXPECT_EQ(storedTask(source, "t3")->priority, TaskPriority::Low);
  EXPECT_EQ(storedTask(source, "t2")->priority, TaskPriority::Medium);
}

TEST_F(StoreTasks, ReorderDeleteAndRestore) {
  addMarkedTask(source, "t2", "m2", "Second");
  addMarkedTask(source, "t3", "m3", "Third");
  h.store().reorderTasks(source, {"t3", "t1", "t2"});
  const auto order = [&](const ProjectPtr& p) {
    std::vector<std::string> ids;
    for (const auto& t : p->tasks) ids.push_back(t->id);
    return ids;
  };
  EXPECT_EQ(order(project(source)), (std::vector<std::string>{"t3", "t1", "t2"}));
  EXPECT_EQ(order(storedProject(source)), (std::vector<std::string>{"t3", "t1", "t2"}));

  // A copy by value, because the restore below needs the record after the store has dropped it.
  const Task kept = *task(source, "t3");
  h.store().deleteTask(source, "t3");
  EXPECT_EQ(task(source, "t3"), nullptr);
  EXPECT_EQ(storedTask(source, "t3"), nullptr);
  h.store().restoreTask(source, kept);
  h.store().restoreTask(source, kept);  // a second copy replaces the first
  // Restoring appends: "t3" stood first before it was deleted and now comes last, and once only
  // although it was restored twice.
  EXPECT_EQ(order(project(source)), (std::vector<std::string>{"t1", "t2", "t3"}));
  EXPECT_NE(storedTask(source, "t3"), nullptr);
}

// Three moves that must do nothing: to a canvas, to the project the task is already in, and of an
// unknown task. The same snapshot afterwards shows that no new state was made.
TEST_F(StoreTasks, MovingToACanvasProjectIsBlocked) {
  const auto before = h.store().snapshot();
  h.store().moveTaskToProject(source, "t1", board);
  h.store().moveTaskToProject(source, "t1", source);
  h.store().moveTaskToProject(source, "missing", target);
  EXPECT_EQ(h.store().snapshot(), before);
}

TEST_F(StoreTasks, MovingCarriesTheMarkedSpanToTheTarget) {
  // Without this step the target's `updatedAt` could equal the clock simply because it was created
  // at that time.
  h.clock().advance(50);
  h.store().moveTaskToProject(source, "t1", target);
  EXPECT_EQ(task(source, "t1"), nullptr);
  ASSERT_NE(task(target, "t1"), nullptr);
  EXPECT_TRUE(markedTexts(project(source)->content, "t1").empty());
  EXPECT_EQ(markedTexts(project(target)->content, "t1"), (std::vector<std::string>{"Write tests"}));
  EXPECT_EQ(project(target)->updatedAt, h.clock().nowMs());

  const ProjectPtr stored = storedProject(target);
  ASSERT_TRUE(stored->findTask("t1"));
  EXPECT_EQ(markedTexts(stored->content, "t1"), (std::vector<std::string>{"Write tests"}));
  EXPECT_TRUE(markedTexts(storedProject(source)->content, "t1").empty());
}

TEST_F(StoreTasks, MovingATaskWhoseSpanIsGoneAppendsItsTextMarked) {
  // Replaces the document but leaves the record, so the move has no span to carry and must build
  // one from the record's text and mark id.
  h.store().updateProjectContent(source, JsonText::fromJson(titledDocument("Source")));
  h.store().moveTaskToProject(source, "t1", target);
  const json doc = project(target)->content.parse();
  const json& last = doc["content"].back();
  EXPECT_EQ(last["type"], "paragraph");
  EXPECT_EQ(last["content"][0], markedTextNode("Write tests", "t1", "m1"));
}

TEST_F(StoreTasks, MoveTaskRecordAndAppendUsesTheGivenFragment) {
  // The text differs from the record's "Write tests", so finding "Edited" in the target proves
  // that the fragment was used.
  const json fragment = json::array({markedTextNode("Edited", "t1", "m1")});
  h.store().moveTaskRecordAndAppend(source, "t1", target, fragment);
  EXPECT_EQ(markedTexts(project(target)->content, "t1"), (std::vector<std::string>{"Edited"}));
  // The source document belongs to the open editor and is left as it was.
  EXPECT_EQ(markedTexts(project(source)->content, "t1"), (std::vector<std::string>{"Write tests"}));
  EXPECT_TRUE(storedProject(target)->findTask("t1"));
}

TEST_F(StoreTasks, ConvertingABlankTaskMakesAnUntitledProjectInTheSameFolder) {
  const std::string folder = h.store().addFolder("F");
  h.store().moveProjectToFolder(source, folder);
  addMarkedTask(source, "blank", "mb", " ");
  const auto id = h.store().convertTaskToProject(source, "blank");
  ASSERT_TRUE(id);
  const ProjectPtr created = project(*id);
  EXPECT_EQ(created->name, "Untitled Project");
  EXPECT_EQ(created->folderId, folder);
  EXPECT_EQ(created->kind, std::nullopt);
  EXPECT_EQ(h.state().settings.activeProjectId, *id);
  EXPECT_EQ(task(source, "blank"), nullptr);
  EXPECT_TRUE(markedTexts(project(source)->content, "blank").empty());
  // Only the mark goes; the blank text node itself stays in the source document.
  EXPECT_TRUE(containsText(project(source)->content, " "));

  const auto convertNamed = h.store().convertTaskToProject(source, "t1");
  ASSERT_TRUE(convertNamed);
  EXPECT_EQ(project(*convertNamed)->name, "Write tests");
  EXPECT_TRUE(containsText(project(source)->content, "Write tests"));  // text kept, unmarked
  EXPECT_TRUE(markedTexts(project(source)->content, "t1").empty());

  const ProjectPtr stored = storedProject(source);
  EXPECT_TRUE(stored->tasks.empty());
  EXPECT_TRUE(markedTexts(stored->content, "t1").empty());
  EXPECT_NE(storedProject(*convertNamed), nullptr);
  EXPECT_EQ(h.reload().settings.activeProjectId, *convertNamed);
  // The first conversion removed the record, so there is nothing left to convert and no second
  // project is made.
  EXPECT_EQ(h.store().convertTaskToProject(source, "t1"), std::nullopt);
}

TEST_F(StoreTasks, DecomposingAddsSubtasksUnderAHeadingAfterTheParentBlock) {
  addMarkedTask(source, "t2", "m2", "Later");
  // The blank item is dropped and " A " is trimmed to "A", so three items make two subtasks.
  std::vector<SubtaskItem> items{{"  ", std::nullopt, std::nullopt, TaskPriority::Low},
                                 {" A ", 1000, true, TaskPriority::High},
                                 {"B", std::nullopt, std::nullopt, TaskPriority::Low}};
  h.store().decomposeTask(source, "t1", items);
  const ProjectPtr p = project(source);
  ASSERT_EQ(p->tasks.size(), 4u);
  // The records were two, "t1" and "t2", so the subtasks follow at 2 and 3. In the document they
  // stand elsewhere, before the paragraph of "t2".
  const TaskPtr a = p->tasks[2];
  const TaskPtr b = p->tasks[3];
  EXPECT_EQ(a->text, "A");
  EXPECT_EQ(a->priority, TaskPriority::High);
  EXPECT_EQ(a->dueDate, 1000);
  EXPECT_EQ(a->dueHasTime, true);
  EXPECT_EQ(b->dueHasTime, std::nullopt);

  const json blocks = p->content.parse()["content"];
  // heading "Source", paragraph(t1), heading 3, bullet list, paragraph(t2), ...
  std::size_t parentBlock = 0;
  // Finds the block by the quoted task id inside its mark. The mark id "m1" cannot match by
  // mistake.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].dump().find("\"t1\"") != std::string::npos) {
      parentBlock = i;
      break;
    }
  }
  // Block 0 is the title heading, so zero can stand for "not found".
  ASSERT_GT(parentBlock, 0u);
  const json& heading = blocks[parentBlock + 1];
  EXPECT_EQ(heading["type"], "heading");
  EXPECT_EQ(heading["attrs"]["level"], 3);
  EXPECT_EQ(heading["content"][0]["text"], "Write tests");
  EXPECT_EQ(blocks[parentBlock + 2]["type"], "bulletList");
  EXPECT_EQ(markedTexts(p->content, a->id), (std::vector<std::string>{"A"}));
  EXPECT_EQ(markedTexts(p->content, b->id), (std::vector<std::string>{"B"}));
  // The new content is still in the buffer at this point; `storedProject` below flushes it before
  // reading.
  EXPECT_TRUE(h.store().hasPendingWrite(source));

  const ProjectPtr stored = storedProject(source);
  EXPECT_EQ(stored->tasks.size(), 4u);
  EXPECT_EQ(markedTexts(stored->content, b->id), (std::vector<std::string>{"B"}));
}

TEST_F(StoreTasks, DecomposingWithOnlyBlankItemsChangesNothing) {
  const auto before = h.store().snapshot();
  h.store().decomposeTask(source, "t1", {{" ", std::nullopt, std::nullopt, TaskPriority::Low}});
  h.store().decomposeTask(source, "missing",
                          {{"A", std::nullopt, std::nullopt, TaskPriority::Low}});
  EXPECT_EQ(h.store().snapshot(), before);
}

}  // namespace
}  // namespace veltra
