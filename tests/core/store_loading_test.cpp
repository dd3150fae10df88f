/*
 * Exercises how the store fills its memory from the database: first hydration, seeding when no
 * project is live, recovery after a failed open, and the merge of rows changed by a sync pull.
 * Store calls change memory at once, while storage results reach the store only when the harness
 * runs its pending completions. A restart builds a new engine over the same database, which stays
 * unloaded until hydrate is called. The RemoteSync tests change the database behind the store's
 * back, then pull and look at memory.
 */
#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

// Without this, hydrating an empty database adds the seed projects, and the exact counts in the
// tests would be off.
ProjectStoreOptions withoutSeeding() {
  ProjectStoreOptions options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

std::size_t taskCount(const ProjectList& projects) {
  std::size_t count = 0;
  for (const auto& project : projects) count += project->tasks.size();
  return count;
}

TEST(StoreLoading, HydrateCalledTwiceLoadsOnceAndLaterCallsCompleteAtOnce) {
  StoreHarness h(withoutSeeding());
  h.store().addProject("Before");
  h.restart();

  int loadsTakenIn = 0;
  // Counts the changes that swap the project list, which a second load would do again.
  auto subscription = h.store().subscribe([&](const StoreState& before, const StoreState& after) {
    if (before.projects != after.projects) ++loadsTakenIn;
  });
  int completions = 0;
  h.store().hydrate([&] { ++completions; });
  h.store().hydrate([&] { ++completions; });
  // The load reports through the harness's completion list, which nobody has run yet, so both
  // callers are still waiting.
  EXPECT_EQ(completions, 0);
  h.runPending();
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(loadsTakenIn, 1);
  EXPECT_TRUE(h.state().hydrated);
  ASSERT_EQ(h.state().projects->size(), 1u);
  EXPECT_EQ(h.state().projects->front()->name, "Before");

  h.store().hydrate([&] { ++completions; });
  EXPECT_EQ(completions, 3);  // at once, without loading again
  h.runPending();
  EXPECT_EQ(loadsTakenIn, 1);
}

TEST(StoreLoading, FirstStartSeedsSevenProjectsAndFixesTheZone) {
  StoreHarness h;
  h.hydrate();
  const StoreState& state = h.state();
  EXPECT_TRUE(state.hydrated);
  ASSERT_EQ(state.projects->size(), 7u);
  EXPECT_EQ(taskCount(*state.projects), 28u);
  EXPECT_EQ(state.projects->front()->id, "proj-ws");
  EXPECT_EQ(state.projects->front()->name, "Website Redesign");
  EXPECT_EQ(state.settings.activeProjectId, "proj-ws");
  EXPECT_EQ(state.settings.timezone, "Europe/Moscow");
  EXPECT_EQ(state.settings.language, "en");

  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(stored.projects.size(), 7u);
  EXPECT_EQ(taskCount(stored.projects), 28u);
  EXPECT_EQ(stored.settings.activeProjectId, "proj-ws");
  EXPECT_EQ(stored.settings.timezone, "Europe/Moscow");

  // A second start keeps the stored zone and does not seed again.
  h.restart();
  h.hydrate();
  EXPECT_EQ(h.state().settings.timezone, "Europe/Moscow");
  EXPECT_EQ(h.state().projects->size(), 7u);
}

TEST(StoreLoading, AStartWhereEveryProjectIsTrashedSeeds) {
  StoreHarness h;
  h.hydrate();
  h.store().addProject("Old");
  // Trashes eight projects, the seven seeds and "Old"; the next start finds no live one and seeds
  // again.
  for (const auto& id : h.state().liveProjectIds()) h.store().deleteProject(id);
  h.restart();
  h.hydrate();

  EXPECT_EQ(h.state().projects->size(), 7u);
  EXPECT_EQ(h.state().settings.activeProjectId, "proj-ws");
  // Seeds overwrite their trashed namesakes; only "Old" is left in the trash.
  ASSERT_EQ(h.state().trashedProjects->size(), 1u);
  EXPECT_EQ(h.state().trashedProjects->front()->name, "Old");
  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(stored.projects.size(), 7u);
  // 28 and not 56: overwriting a trashed seed replaces its tasks instead of adding to them.
  EXPECT_EQ(taskCount(stored.projects), 28u);
  ASSERT_EQ(stored.trashedProjects.size(), 1u);
  EXPECT_EQ(stored.trashedProjects.front()->name, "Old");
}

TEST(StoreLoading, AFailedLoadSetsTheErrorAndRetryStartsAfresh) {
  StoreHarness h(withoutSeeding());
  h.hydrate();
  h.store().addProject("Kept");
  // A directory where the database file belongs makes opening fail.
  const auto aside = h.databasePath().string() + ".aside";
  // The callback runs between the two engines, so no connection holds the file while it is moved.
  h.restart([&](const std::filesystem::path& database) {
    std::filesystem::rename(database, aside);
    std::filesystem::create_directory(database);
  });
  int completions = 0;
  h.store().hydrate([&] { ++completions; });
  h.runPending();
  // The callback also runs after a failed load, so a caller has to look at hydrationError or
  // hydrated to learn the outcome.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(h.state().hydrationError);
  EXPECT_FALSE(h.state().hydrated);
  EXPECT_TRUE(h.state().projects->empty());

  // The same engine is still running here, so the retry has to open the database anew.
  std::filesystem::remove(h.databasePath());
  std::filesystem::rename(aside, h.databasePath());
  h.store().hydrate();
  EXPECT_FALSE(h.state().hydrationError);  // cleared as the new load starts
  h.runPending();
  EXPECT_TRUE(h.state().hydrated);
  ASSERT_EQ(h.state().projects->size(), 1u);
  EXPECT_EQ(h.state().projects->front()->name, "Kept");
}

// ---- applyRemoteSync ----

class RemoteSync : public ::testing::Test {
 protected:
  // Both projects reach storage before a test starts, so a pull finds only the differences the
  // test itself writes. The harness seeds here: memory holds the seven seeds, then active, then
  // other.
  void SetUp() override {
    h.hydrate();
    active = h.store().addProject("Active");
    other = h.store().addProject("Other");
    h.store().setActiveProject(active);
    h.runPending();
  }
  void pull() {
    h.store().applyRemoteSync();
    h.runPending();
  }
  JsonText document(const std::string& title) { return JsonText::fromJson(titledDocument(title)); }
  ProjectPtr live(const std::string& id) { return h.state().findProject(id); }

  StoreHarness h;
  std::string active;
  std::string other;
};

TEST_F(RemoteSync, TypingInTheActiveProjectWinsOverThePulledVersion) {
  // The edit stays in the write buffer, because no fake time passes before the pull. While it is
  // pending, memory keeps "typed" although the database says "remote".
  h.store().updateProjectContent(active, document("typed"));
  h.writeStorage([&](Repository& r) { r.updateProjectContent(active, document("remote"), 1); });
  const auto tick = h.state().remoteSyncTick;
  pull();
  EXPECT_EQ(live(active)->content, document("typed"));
  EXPECT_EQ(h.state().remoteSyncTick, tick);
}

TEST_F(RemoteSync, AChangedActiveProjectRaisesTheTick) {
  // With no edit pending, the stored row replaces the one in memory, and the tick goes up by one.
  h.writeStorage([&](Repository& r) { r.updateProjectContent(active, document("remote"), 1); });
  const auto tick = h.state().remoteSyncTick;
  pull();
  EXPECT_EQ(live(active)->content, document("remote"));
  EXPECT_EQ(h.state().remoteSyncTick, tick + 1);
}

TEST_F(RemoteSync, AChangeOfAnotherProjectLeavesTheTick) {
  h.writeStorage([&](Repository& r) { r.updateProjectContent(other, document("remote"), 1); });
  const auto tick = h.state().remoteSyncTick;
  pull();
  EXPECT_EQ(live(other)->content, document("remote"));
  EXPECT_EQ(h.state().remoteSyncTick, tick);
}

TEST_F(RemoteSync, TheActiveProjectTrashedElsewhereStaysInMemory) {
  h.writeStorage([&](Repository& r) { r.softDeleteProject(active, 5); });
  pull();
  ASSERT_NE(live(active), nullptr);
  EXPECT_NE(h.state().findTrashedProject(active), nullptr);
  // The pulled live list lacks the active project, so it is put back at the end, behind other,
  // which it preceded before.
  EXPECT_EQ(h.state().projects->back()->id, active);
}

TEST_F(RemoteSync, DeviceLocalSettingsNeverChangeWhileSyncedOnesDo) {
  h.store().setActiveView(MainView::AllTasks);
  h.store().setMcpSettings({{"enabled", true}, {"port", 9000}});
  // Stores the local values first, so the direct writes below land on top of them.
  h.runPending();
  const WorkspaceSettings local = h.state().settings;
  h.writeStorage([&](Repository& r) {
    r.setMeta("activeProjectId", other);
    r.setMeta("activeView", "trash");
    r.setMeta("timezone", "Asia/Tokyo");
    r.setMeta("taskPanelCollapsed", true);
    r.setMeta("pushEnabled", true);
    r.setMeta("mcp", {{"enabled", false}, {"port", 1}});
    r.setMeta("theme", "dark");
    r.setMeta("canvasSnap", true);
    r.setMeta("onboardingBasicDone", true);
  });
  pull();
  const WorkspaceSettings& now = h.state().settings;
  // Up to mcp the values belong to this device and ignore the pull; from theme on they follow it.
  EXPECT_EQ(now.activeProjectId, local.activeProjectId);
  EXPECT_EQ(now.activeView, MainView::AllTasks);
  EXPECT_EQ(now.timezone, "Europe/Moscow");
  EXPECT_FALSE(now.taskPanelCollapsed);
  EXPECT_FALSE(now.pushEnabled);
  EXPECT_EQ(now.mcp, local.mcp);
  EXPECT_EQ(now.theme, Theme::Dark);
  EXPECT_TRUE(now.canvasSnap);
  EXPECT_TRUE(now.onboardingBasicDone);
}

}  // namespace
}  // namespace veltra
