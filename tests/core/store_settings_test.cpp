/*
 * Checks workspace settings, due dates across a change of time zone, and the buffering of document
 * writes. Setters change memory at once and queue a database write, which reload waits for and
 * reads back. Document content and canvases take a slower path: they are held in a buffer until a
 * timer fires, flushPendingWrites is called or the store is destroyed. Settling the queue does not
 * move the fake time, so settling alone leaves a buffered edit out of the database.
 */
#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "store_harness.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

class StoreSettings : public ::testing::Test {
 protected:
  StoreSettings() : h(options()) { h.hydrate(); }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }
  StoreHarness h;
};

TEST_F(StoreSettings, SetColorsMergesGroupsAndReplacesOverdueOnlyWhenGiven) {
  h.store().setColors({{"status", {{"done", "#111111"}}}, {"overdue", "#222222"}});
  // Names neither status nor overdue, so both keep the values of the first call.
  h.store().setColors({{"priority", {{"high", "#333333"}}}});
  const json& colors = h.state().settings.colors;
  EXPECT_EQ(colors["status"]["done"], "#111111");
  // Reading an absent key of a const json is undefined, so this also needs the defaults to hold
  // the status key with a null colour.
  EXPECT_EQ(colors["status"]["not_started"], nullptr);
  EXPECT_EQ(colors["priority"]["high"], "#333333");
  EXPECT_EQ(colors["overdue"], "#222222");

  // A null that is given clears the colour; leaving the key out, as in the second call, keeps it.
  h.store().setColors({{"overdue", nullptr}});
  EXPECT_EQ(h.state().settings.colors["overdue"], nullptr);
  EXPECT_EQ(h.state().settings.colors["status"]["done"], "#111111");
  EXPECT_EQ(h.reload().settings.colors, h.state().settings.colors);
}

TEST_F(StoreSettings, SettingsArePersistedUnderTheirOwnKeys) {
  h.store().setTheme(Theme::Dark);
  h.store().setLanguage("de");
  h.store().setActiveView(MainView::AllTasks);
  h.store().setTaskPanelCollapsed(true);
  h.store().setCanvasSnap(true);
  h.store().setOnboardingDone(OnboardingTour::Advanced);
  // The objects given to these setters are partial; keys left out, such as offsets, port and
  // compactMode, keep their defaults.
  h.store().setNotificationSettings({{"enabled", true}});
  h.store().setMcpSettings({{"token", "secret"}});
  h.store().setAllTasksViewSettings({{"viewMode", "kanban"}});
  const WorkspaceSettings& memory = h.state().settings;
  EXPECT_EQ(memory.language, "de");  // kept unchanged; the interface falls back to English
  EXPECT_FALSE(memory.onboardingBasicDone);
  EXPECT_EQ(memory.notifications["offsets"], json::array({"atDue", "1d"}));
  EXPECT_EQ(memory.mcp["port"], 8765);
  EXPECT_EQ(memory.allTasksViewSettings["compactMode"], false);

  const WorkspaceSettings stored = h.reload().settings;
  EXPECT_EQ(stored.theme, Theme::Dark);
  EXPECT_EQ(stored.language, "de");
  EXPECT_EQ(stored.activeView, MainView::AllTasks);
  EXPECT_TRUE(stored.taskPanelCollapsed);
  EXPECT_TRUE(stored.canvasSnap);
  EXPECT_TRUE(stored.onboardingAdvancedDone);
  EXPECT_EQ(stored.notifications, memory.notifications);
  EXPECT_EQ(stored.mcp, memory.mcp);
  EXPECT_EQ(stored.allTasksViewSettings, memory.allTasksViewSettings);
}

TEST_F(StoreSettings, ABrowsersLanguageIsFollowedUntilOneIsChosenAndIsNeverStored) {
  EXPECT_EQ(h.state().settings.language, "en");  // the engine's environment
  // Adoption lives in memory only: the first page's language holds until a choice is made, and the
  // theme write must not carry it into the database.
  h.store().adoptBrowserLanguage("ru");
  EXPECT_EQ(h.state().settings.language, "ru");
  h.store().adoptBrowserLanguage("en");  // a second page does not flip it
  EXPECT_EQ(h.state().settings.language, "ru");
  h.store().setTheme(Theme::Dark);
  EXPECT_EQ(h.state().settings.language, "ru");
  EXPECT_EQ(h.reload().settings.language, "");

  // A language chosen in the settings wins over the browser, also after a restart.
  h.store().setLanguage("en");
  EXPECT_EQ(h.reload().settings.language, "en");
  h.restart();
  h.hydrate();
  // The choice came back from the database, so the browser's language is ignored even though this
  // engine has not adopted one yet.
  h.store().adoptBrowserLanguage("ru");
  EXPECT_EQ(h.state().settings.language, "en");
}

TEST_F(StoreSettings, SetTimezoneReanchorsDueDatesAndKeepsUnchangedObjects) {
  // Moscow is at UTC+3 and New York at UTC-5 in January, so the same wall time comes 8 hours later
  // there: each pair differs by 28,800,000 ms.
  constexpr Millis kEndOfJan31Moscow = 1738357199999;   // 2025-01-31T20:59:59.999Z
  constexpr Millis kEndOfJan31NewYork = 1738385999999;  // 2025-02-01T04:59:59.999Z
  constexpr Millis k1430Moscow = 1738323000000;         // 2025-01-31T11:30:00Z
  constexpr Millis k1430NewYork = 1738351800000;        // 2025-01-31T19:30:00Z

  const std::string dated = h.store().addProject("Dated");
  const std::string plain = h.store().addProject("Plain");
  const std::string trashed = h.store().addProject("Trashed");
  h.store().addTask(dated, "day", "Day", "m1");
  h.store().addTask(dated, "timed", "Timed", "m2");
  h.store().addTask(dated, "none", "None", "m3");
  h.store().addTask(plain, "p1", "Plain", "m4");
  h.store().addTask(trashed, "gone", "Gone", "m5");
  TaskPatch day;
  // Without dueHasTime the date stands for a whole day and has to stay its last millisecond in the
  // new zone; the timed task has to stay at 14:30.
  day.dueDate = kEndOfJan31Moscow;
  h.store().updateTaskDetails(dated, "day", day);
  TaskPatch timed;
  timed.dueDate = k1430Moscow;
  timed.dueHasTime = true;
  h.store().updateTaskDetails(dated, "timed", timed);
  h.store().updateTaskDetails(trashed, "gone", day);
  h.store().deleteProject(trashed);
  const auto before = h.store().snapshot();
  const Millis updatedAt = *before->findProject(dated)->tasks[0]->updatedAt;
  // Moves the clock, so a new updatedAt stamp would show: changing the zone is no edit of the
  // task.
  h.clock().advance(60'000);

  h.store().setTimezone("America/New_York");
  const StoreState& after = h.state();
  EXPECT_EQ(after.settings.timezone, "America/New_York");
  const ProjectPtr moved = after.findProject(dated);
  EXPECT_EQ(moved->tasks[0]->dueDate, kEndOfJan31NewYork);
  EXPECT_EQ(moved->tasks[0]->updatedAt, updatedAt);
  EXPECT_EQ(moved->tasks[1]->dueDate, k1430NewYork);
  // Compares pointers: a task or project without a due date is shared with the old snapshot, not
  // copied.
  EXPECT_EQ(moved->tasks[2], before->findProject(dated)->tasks[2]);
  EXPECT_EQ(after.findProject(plain), before->findProject(plain));
  // Trashed projects are converted as well, or a later restore would bring back a date of the old
  // zone.
  EXPECT_EQ(after.findTrashedProject(trashed)->tasks[0]->dueDate, kEndOfJan31NewYork);

  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(stored.settings.timezone, "America/New_York");
  const Project& storedDated = *stored.projects.at(0);
  EXPECT_EQ(storedDated.tasks.at(*storedDated.findTask("day"))->dueDate, kEndOfJan31NewYork);
  EXPECT_EQ(storedDated.tasks.at(*storedDated.findTask("timed"))->dueDate, k1430NewYork);
  EXPECT_EQ(stored.trashedProjects.at(0)->tasks.at(0)->dueDate, kEndOfJan31NewYork);
}

TEST_F(StoreSettings, SetTimezoneToTheSameZoneOrAnUnknownOneMovesNothing) {
  const std::string id = h.store().addProject("P");
  h.store().addTask(id, "t", "T", "m");
  TaskPatch due;
  due.dueDate = 1738357199999;
  h.store().updateTaskDetails(id, "t", due);
  const auto before = h.store().snapshot();

  h.store().setTimezone("");  // the device zone is the configured one
  EXPECT_EQ(h.state().settings.timezone, "");
  EXPECT_EQ(h.state().findProject(id), before->findProject(id));

  const auto unchanged = h.store().snapshot();
  // An unknown zone is refused as a whole: the setting keeps its value and no date moves.
  h.store().setTimezone("Mars/Olympus_Mons");
  EXPECT_EQ(h.store().snapshot(), unchanged);
}

// ---- buffered document writes ----

TEST_F(StoreSettings, ContentWritesCoalesceToTheLastValue) {
  const std::string id = h.store().addProject("Doc");
  h.runPending();
  // The writes come at 0, 30 and 60 ms and the loop ends at 90. Only the first one starts the
  // timer; later ones replace the buffered value without pushing the deadline back.
  for (const char* title : {"one", "two", "three"}) {
    h.store().updateProjectContent(id, JsonText::fromJson(titledDocument(title)));
    h.timers().advance(30);
  }
  EXPECT_TRUE(h.store().hasPendingWrite(id));
  EXPECT_EQ(h.reload().projects.at(0)->content, JsonText::fromJson(titledDocument("Doc")));

  h.timers().advance(10);  // 100 ms after the first write
  EXPECT_FALSE(h.store().hasPendingWrite(id));
  EXPECT_EQ(h.reload().projects.at(0)->content, JsonText::fromJson(titledDocument("three")));

  // The next write starts a fresh timer.
  h.store().updateProjectContent(id, JsonText::fromJson(titledDocument("four")));
  h.timers().advance(99);
  EXPECT_TRUE(h.store().hasPendingWrite(id));
  h.timers().advance(1);
  EXPECT_EQ(h.reload().projects.at(0)->content, JsonText::fromJson(titledDocument("four")));
}

TEST_F(StoreSettings, FlushWritesContentAndCanvasAtOnce) {
  const std::string doc = h.store().addProject("Doc");
  const std::string board = h.store().addProject("Board", ProjectKind::Canvas);
  const JsonText canvas(R"({"nodes":[{"id":"n"}],"edges":[],"viewport":{"x":1,"y":2,"zoom":1}})");
  h.store().updateProjectContent(doc, JsonText::fromJson(titledDocument("flushed")));
  h.store().updateProjectCanvas(board, canvas);
  EXPECT_TRUE(h.store().hasPendingWrite(board));
  bool flushed = false;
  h.store().flushPendingWrites([&] { flushed = true; });
  // No longer pending means handed to the queue, not yet stored; the callback tells of the latter.
  EXPECT_FALSE(h.store().hasPendingWrite(doc));
  EXPECT_FALSE(flushed);  // completes once the writes settled
  h.runPending();
  EXPECT_TRUE(flushed);
  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(stored.projects.at(0)->content, JsonText::fromJson(titledDocument("flushed")));
  EXPECT_EQ(stored.projects.at(1)->canvas->parse(), canvas.parse());

  bool emptyFlush = false;
  // With nothing buffered the callback runs within the call, without runPending.
  h.store().flushPendingWrites([&] { emptyFlush = true; });
  EXPECT_TRUE(emptyFlush);
}

TEST_F(StoreSettings, ShuttingDownWritesPendingDocuments) {
  const std::string id = h.store().addProject("Doc");
  h.store().updateProjectContent(id, JsonText::fromJson(titledDocument("last words")));
  // No fake time passes, so the write can only come from the store being destroyed. The harness
  // destroys the store before the queue, which must still be there to take it.
  h.restart();
  h.hydrate();
  EXPECT_EQ(h.state().findProject(id)->content, JsonText::fromJson(titledDocument("last words")));
}

TEST_F(StoreSettings, AFailedWriteKeepsMemoryAndShowsOneToast) {
  const std::string id = h.store().addProject("P");
  // Two equal failures lead to one toast, because a message already on show is not repeated.
  for (int i = 0; i < 2; ++i) {
    h.store().persistInBackground("test",
                                  [](Repository&) { throw std::runtime_error("disk full"); });
  }
  h.runPending();
  ASSERT_EQ(h.toasts().toasts().size(), 1u);
  // A plain exception is no condition that may pass: the write is dropped
  // and said to be missing after a restart.
  EXPECT_EQ(h.toasts().toasts()[0].message, ToastStore::kSaveLostMessage);
  EXPECT_EQ(h.toasts().toasts()[0].tone, ToastTone::Error);
  EXPECT_NE(h.state().findProject(id), nullptr);
  h.timers().advance(6000);
  EXPECT_TRUE(h.toasts().toasts().empty());
}

}  // namespace
}  // namespace veltra
