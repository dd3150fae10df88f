/*
 * Checks how workspace records and settings turn into JSON and back. Settings are stored as
 * separate key and value pairs: a WorkspaceSettings starts from defaults() and applySettingsMeta
 * lays the stored values over it one by one, while settingsMetaValue gives the value to store for
 * a key. Projects, tasks and folders are read from whole JSON objects, where missing fields are
 * tolerated and wrong types throw. The remaining tests cover enum names, colour merging and which
 * keys are synced.
 */
#include "core/entities.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

using nlohmann::json;

TEST(Entities, EnumWireNamesRoundTrip) {
  for (const auto status : {TaskStatus::NotStarted, TaskStatus::InProgress, TaskStatus::Done}) {
    EXPECT_EQ(parseTaskStatus(toString(status)), status);
  }
  // The literal names are pinned because stored data depends on them; a round trip alone would
  // still pass if both directions changed together. Statuses use snake case and views camel case.
  EXPECT_EQ(toString(TaskStatus::NotStarted), "not_started");
  EXPECT_EQ(toString(MainView::AllTasks), "allTasks");
  EXPECT_EQ(parseProjectKind("canvas"), ProjectKind::Canvas);
  EXPECT_EQ(parseTheme("Dark"), std::nullopt);
}

TEST(Entities, StoredRecordSettingsMergeOverDefaults) {
  WorkspaceSettings settings = WorkspaceSettings::defaults();
  // Partial objects merge into the defaults: giving only "enabled" leaves the port at 8765, and
  // giving only "offsets" leaves notifications disabled.
  applySettingsMeta(settings, "mcp", json{{"enabled", true}});
  applySettingsMeta(settings, "notifications", json{{"offsets", json::array({"1h"})}});
  applySettingsMeta(settings, "colors", json{{"status", {{"done", "#00ff00"}}}});
  // Values that are not booleans are read by truthiness, so 1 turns a flag on and an empty string
  // turns it off. An unknown view name does not throw and leaves the project view.
  applySettingsMeta(settings, "canvasSnap", 1);
  applySettingsMeta(settings, "showTaskContext", "");
  applySettingsMeta(settings, "activeView", "nonsense");

  EXPECT_TRUE(settings.mcpEnabled());
  EXPECT_EQ(settings.mcpPort(), 8765);
  EXPECT_EQ(settings.mcpToken(), "");
  EXPECT_EQ(settings.notifications, (json{{"enabled", false}, {"offsets", {"1h"}}}));
  EXPECT_EQ(settings.colors["status"],
            (json{{"not_started", nullptr}, {"in_progress", nullptr}, {"done", "#00ff00"}}));
  EXPECT_EQ(settings.colors["priority"]["high"], nullptr);
  EXPECT_TRUE(settings.canvasSnap);
  EXPECT_FALSE(settings.showTaskContext);
  EXPECT_EQ(settings.activeView, MainView::Project);
}

TEST(Entities, SettingsMetaValuesReadBackUnchanged) {
  WorkspaceSettings settings = WorkspaceSettings::defaults();
  settings.activeProjectId = "p1";
  settings.activeView = MainView::Decompose;
  settings.theme = Theme::Light;
  settings.timezone = "Europe/Moscow";
  settings.onboardingAdvancedDone = true;
  WorkspaceSettings loaded = WorkspaceSettings::defaults();
  // A key absent from settingsMetaKeys() would leave its field in loaded at the default, and the
  // comparison below would show it if the field was changed above.
  for (const auto& key : settingsMetaKeys()) {
    applySettingsMeta(loaded, key, settingsMetaValue(settings, key));
  }
  EXPECT_EQ(toJson(loaded), toJson(settings));
  // The comparison can't notice a dropped key whose field still holds its default, so the count is
  // pinned too. Adding a key means updating this number.
  EXPECT_EQ(settingsMetaKeys().size(), 15u);
}

TEST(Entities, SetColorsKeepsUntouchedGroupsAndReplacesOverdueOnlyWhenGiven) {
  const json base{{"status", {{"done", "#111111"}}},
                  {"priority", {{"low", "#222222"}}},
                  {"overdue", "#333333"}};
  // Groups merge entry by entry, so "low" survives when only "high" is given.
  const json priorityOnly = mergeColors(base, json{{"priority", {{"high", "#444444"}}}});
  EXPECT_EQ(priorityOnly["status"], base["status"]);
  EXPECT_EQ(priorityOnly["priority"], (json{{"low", "#222222"}, {"high", "#444444"}}));
  EXPECT_EQ(priorityOnly["overdue"], "#333333");

  // Overdue is a single value, so a missing key and an explicit null must be told apart: the first
  // keeps the colour, the second clears it.
  const json overdueReset = mergeColors(base, json{{"overdue", nullptr}});
  EXPECT_TRUE(overdueReset["overdue"].is_null());
  EXPECT_EQ(overdueReset["status"], base["status"]);
}

// Order keys match with an id after the colon, but a colon alone is not enough, as "sync:cursor"
// shows.
TEST(Entities, SyncedMetaKeys) {
  for (const char* key : {"theme", "projectOrder", "taskOrder:abc", "folderOrder:root", "colors"}) {
    EXPECT_TRUE(isSyncedMetaKey(key)) << key;
  }
  for (const char* key : {"activeProjectId", "timezone", "mcp", "sync:cursor", "pushEnabled"}) {
    EXPECT_FALSE(isSyncedMetaKey(key)) << key;
  }
}

TEST(Entities, ProjectJsonRoundTripKeepsEveryField) {
  Project project;
  project.id = "p1";
  project.name = "Plan";
  project.kind = ProjectKind::Canvas;
  project.folderId = "f1";
  project.statusColors = StatusColors{{TaskStatus::Done, "#00ff00"}};
  project.dateKey = "2025-01-31";
  project.content = JsonText(R"({"type":"doc","content":[]})");
  project.canvas = JsonText(R"({"edges":[],"nodes":[]})");
  // The timestamps all differ, so two fields swapped while writing or reading would show up.
  project.createdAt = 5;
  project.updatedAt = 6;
  project.deletedAt = 7;
  Task task;
  task.id = "t1";
  task.text = "Do it";
  task.markId = "m1";
  task.status = TaskStatus::Done;
  task.priority = TaskPriority::High;
  task.dueDate = 1000;
  task.dueHasTime = true;
  task.createdAt = 1;
  task.completedAt = 2;
  project.tasks.push_back(std::make_shared<const Task>(task));

  const json stored = toJson(project);
  EXPECT_EQ(stored["statusColors"], (json{{"done", "#00ff00"}}));
  // An unset text colour is written as null, whereas the task has no updatedAt key at all.
  EXPECT_TRUE(stored["textColor"].is_null());
  EXPECT_FALSE(stored["tasks"][0].contains("updatedAt"));

  const Project loaded = projectFromJson(stored);
  EXPECT_EQ(toJson(loaded), stored);
  ASSERT_EQ(loaded.tasks.size(), 1u);
  EXPECT_EQ(*loaded.tasks[0], task);
  EXPECT_EQ(loaded.findTask("t1"), 0u);

  const json replica = toJson(project, /*withTasks=*/false, /*withBodies=*/false);
  EXPECT_FALSE(replica.contains("content"));
  EXPECT_FALSE(replica.contains("tasks"));
}

TEST(Entities, ReadingRecordsToleratesMissingFieldsAndRejectsWrongTypes) {
  const Folder folder = folderFromJson(json{{"id", "f"}, {"name", "F"}, {"createdAt", 3.0}});
  EXPECT_EQ(folder.parentId, std::nullopt);
  EXPECT_TRUE(folder.isOpen);
  EXPECT_EQ(folder.createdAt, 3);
  // An empty object reads as no status colours, not as an empty map.
  EXPECT_EQ(projectFromJson(json{{"id", "p"}, {"statusColors", json::object()}}).statusColors,
            std::nullopt);
  EXPECT_THROW(taskFromJson(json{{"id", 5}}), json::exception);
}

}  // namespace
}  // namespace veltra
