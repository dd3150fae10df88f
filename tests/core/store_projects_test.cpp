/*
 * Checks the store's operations on projects, folders and the trash. A typical test builds a small
 * tree through the store, applies one operation, looks at the state in memory at once, then calls
 * reload, which waits for the queued writes and reads the database back. Comparing both shows that
 * memory and storage follow the same rule. Items are addressed by the ids the add calls return,
 * and their order is the order of the state's lists. Where nothing may change, the snapshot before
 * is compared with the one after.
 */
#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

// Starts each test with a hydrated, empty workspace; seeding is off so that list sizes and
// positions come from the test alone.
class StoreProjects : public ::testing::Test {
 protected:
  StoreProjects() : h(options()) { h.hydrate(); }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }
  std::vector<std::string> folderIds(const FolderList& folders) {
    std::vector<std::string> ids;
    for (const auto& folder : folders) ids.push_back(folder->id);
    return ids;
  }

  StoreHarness h;
  using Ids = std::vector<std::string>;
};

TEST_F(StoreProjects, AddProjectTrimsTheNameTitlesTheDocumentAndBecomesActive) {
  h.store().setActiveView(MainView::Trash);
  // Blank after trimming, so the default name is used for the project and for its document's title
  // alike.
  const std::string id = h.store().addProject("   ");
  const ProjectPtr project = h.state().findProject(id);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->name, "Untitled Project");
  EXPECT_EQ(project->content.parse(), titledDocument("Untitled Project"));
  EXPECT_EQ(h.state().settings.activeProjectId, id);
  // Adding a project selects it but leaves the view as it was.
  EXPECT_EQ(h.state().settings.activeView, MainView::Trash);

  const std::string canvas = h.store().addProject("Board", ProjectKind::Canvas);
  const ProjectPtr board = h.state().findProject(canvas);
  EXPECT_EQ(board->content.parse(), emptyDocument());
  ASSERT_TRUE(board->canvas);
  EXPECT_EQ(board->canvas->parse(),
            nlohmann::json::parse(R"({"nodes":[],"edges":[],"viewport":{"x":0,"y":0,"zoom":1}})"));

  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 2u);
  EXPECT_EQ(stored.projects[0]->name, "Untitled Project");
  EXPECT_EQ(stored.projects[1]->kind, ProjectKind::Canvas);
  EXPECT_EQ(stored.settings.activeProjectId, canvas);
}

TEST_F(StoreProjects, RenameKeepsTheNameWhenTheNewOneIsBlank) {
  const std::string id = h.store().addProject("Plan");
  // Moves the clock off the creation time, so that updatedAt can only match if the rename stamped
  // it.
  h.clock().advance(1000);
  h.store().renameProject(id, "  ");
  EXPECT_EQ(h.state().findProject(id)->name, "Plan");
  h.store().renameProject(id, " Roadmap ");
  EXPECT_EQ(h.state().findProject(id)->name, "Roadmap");
  EXPECT_EQ(h.state().findProject(id)->updatedAt, h.clock().nowMs());
  EXPECT_EQ(h.reload().projects.at(0)->name, "Roadmap");
}

TEST_F(StoreProjects, DeletingTheActiveProjectShowsTheDashboard) {
  const std::string id = h.store().addProject("Plan");
  h.store().deleteProject(id);
  // The selection must go with the project, otherwise it would point into the trash. The cleared
  // selection and the new view are stored too, so the next start does not reopen a trashed
  // project.
  EXPECT_EQ(h.state().settings.activeProjectId, std::nullopt);
  EXPECT_EQ(h.state().settings.activeView, MainView::Dashboard);
  ASSERT_EQ(h.state().trashedProjects->size(), 1u);
  EXPECT_EQ(h.state().trashedProjects->front()->deletedAt, h.clock().nowMs());

  const LoadedWorkspace stored = h.reload();
  EXPECT_TRUE(stored.projects.empty());
  EXPECT_EQ(stored.trashedProjects.size(), 1u);
  EXPECT_EQ(stored.settings.activeView, MainView::Dashboard);
  EXPECT_EQ(stored.settings.activeProjectId, std::nullopt);
}

TEST_F(StoreProjects, StatusColoursNeverLeaveAnEmptyMap) {
  const std::string id = h.store().addProject("Plan");
  // An empty string counts as no colour, so only Done is kept.
  h.store().setProjectStatusColors(id,
                                   {{TaskStatus::Done, "#00ff00"}, {TaskStatus::InProgress, ""}});
  EXPECT_EQ(h.state().findProject(id)->statusColors, (StatusColors{{TaskStatus::Done, "#00ff00"}}));
  // Removing the last entry turns the whole field into nullopt rather than an empty map.
  h.store().setProjectStatusColors(id, {{TaskStatus::Done, std::nullopt}});
  EXPECT_EQ(h.state().findProject(id)->statusColors, std::nullopt);
  h.store().setProjectTextColor(id, "#123456");
  EXPECT_EQ(h.reload().projects.at(0)->textColor, "#123456");
}

TEST_F(StoreProjects, EnsureDailyNoteCreatesOneNoteAndReturnsItsId) {
  const std::string first = h.store().ensureDailyNote("2025-01-31");
  // The id is made from the date, so the second call finds the first note instead of adding one.
  const std::string second = h.store().ensureDailyNote("2025-01-31");
  EXPECT_EQ(first, "daily-2025-01-31");
  EXPECT_EQ(second, first);
  ASSERT_EQ(h.state().projects->size(), 1u);
  const ProjectPtr note = h.state().projects->front();
  EXPECT_EQ(note->name, "January 31, 2025");
  EXPECT_EQ(note->dateKey, "2025-01-31");
  EXPECT_EQ(h.state().settings.activeProjectId, std::nullopt);  // the caller opens it
  EXPECT_EQ(h.reload().projects.size(), 1u);
}

TEST_F(StoreProjects, ADailyNoteInTheTrashIsReplacedByAFreshOne) {
  const std::string id = h.store().ensureDailyNote("2025-02-01");
  h.store().addTask(id, "t", "Old task", "m");
  h.store().deleteProject(id);
  h.clock().advance(1000);
  // The fresh note takes over the id, so the trashed record must leave both memory and database,
  // or one id would stand for two projects. The old task must not come back with it.
  EXPECT_EQ(h.store().ensureDailyNote("2025-02-01"), id);
  ASSERT_NE(h.state().findProject(id), nullptr);
  EXPECT_TRUE(h.state().findProject(id)->tasks.empty());
  EXPECT_EQ(h.state().findTrashedProject(id), nullptr);  // one record per id

  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 1u);
  EXPECT_TRUE(stored.projects[0]->tasks.empty());
  EXPECT_TRUE(stored.trashedProjects.empty());
}

TEST_F(StoreProjects, AnInvalidDailyDateCreatesNothing) {
  // Month 13, 29 February in a year that is not a leap year, a date without zero padding, and no
  // date at all. The id is returned even then, so a returned id does not prove that a note exists.
  for (const char* date : {"2025-13-01", "2025-02-29", "2025-1-5", "tomorrow"}) {
    EXPECT_EQ(h.store().ensureDailyNote(date), std::string("daily-") + date);
  }
  EXPECT_TRUE(h.state().projects->empty());
  EXPECT_EQ(h.store().ensureDailyNote("2024-02-29"), "daily-2024-02-29");
  EXPECT_EQ(h.state().projects->size(), 1u);
}

TEST_F(StoreProjects, AddProjectsWithContentMakesAnImportFolderOnlyForItems) {
  // With no items there is no last id to return, and no folder is made although a name was given.
  EXPECT_EQ(h.store().addProjectsWithContent({}, "Chats"), std::nullopt);
  EXPECT_TRUE(h.state().folders->empty());

  const auto doc = JsonText::fromJson(titledDocument("Body"));
  // A blank folder name becomes "Imported" and a blank item name the default project name. The
  // result is the id of the last item, which also becomes active.
  const auto last = h.store().addProjectsWithContent({{" A ", doc}, {"", doc}}, "  ");
  ASSERT_TRUE(last);
  ASSERT_EQ(h.state().folders->size(), 1u);
  EXPECT_EQ(h.state().folders->front()->name, "Imported");
  EXPECT_EQ(h.state().settings.activeProjectId, *last);
  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 2u);
  EXPECT_EQ(stored.projects[0]->name, "A");
  EXPECT_EQ(stored.projects[1]->name, "Untitled Project");
  EXPECT_EQ(stored.projects[1]->folderId, stored.folders.at(0)->id);
  EXPECT_EQ(stored.projects[1]->content, doc);
}

TEST_F(StoreProjects, ReorderingProjectsOfAFolderKeepsOtherPositions) {
  const std::string folder = h.store().addFolder("F");
  const std::string a = h.store().addProject("a");
  const std::string b = h.store().addProject("b");
  const std::string c = h.store().addProject("c");
  h.store().moveProjectToFolder(a, folder);
  h.store().moveProjectToFolder(c, folder);
  // Only the places held by the folder's projects are refilled. The list is a, b, c with a and c
  // in the folder, so c takes place 0, a takes place 2, and b stays at 1.
  h.store().reorderProjectsInFolder(folder, {c, a});
  EXPECT_EQ(h.state().liveProjectIds(), (Ids{c, b, a}));
  EXPECT_EQ(h.reload().projects.at(0)->id, c);
}

// ---- folders ----

TEST_F(StoreProjects, CascadeDeletionTrashesTheSubtreeAtOneInstant) {
  // Top holds Mid, which holds Low; p1 goes into Top and p2 to the bottom, into Low. Keep and
  // outside stay at the root and must survive.
  const std::string top = h.store().addFolder("Top");
  const std::string mid = h.store().addFolder("Mid", top);
  const std::string low = h.store().addFolder("Low", mid);
  const std::string keep = h.store().addFolder("Keep");
  const std::string p1 = h.store().addProject("p1");
  const std::string p2 = h.store().addProject("p2");
  const std::string outside = h.store().addProject("outside");
  h.store().moveProjectToFolder(p1, top);
  h.store().moveProjectToFolder(p2, low);
  h.store().setActiveProject(p2);
  h.clock().advance(5000);

  h.store().deleteFolder(top, FolderDeleteMode::Cascade);
  const Millis time = h.clock().nowMs();
  EXPECT_EQ(folderIds(*h.state().folders), (Ids{keep}));
  EXPECT_EQ(h.state().liveProjectIds(), (Ids{outside}));
  ASSERT_EQ(h.state().trashedFolders->size(), 3u);
  ASSERT_EQ(h.state().trashedProjects->size(), 2u);
  for (const auto& folder : *h.state().trashedFolders) EXPECT_EQ(folder->deletedAt, time);
  for (const auto& project : *h.state().trashedProjects) EXPECT_EQ(project->deletedAt, time);
  // The active p2 lies three folders deep and still counts as deleted, so the selection is
  // dropped.
  EXPECT_EQ(h.state().settings.activeView, MainView::Dashboard);

  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(stored.trashedFolders.size(), 3u);
  EXPECT_EQ(stored.trashedProjects.size(), 2u);
  for (const auto& project : stored.trashedProjects) EXPECT_EQ(project->deletedAt, time);
  EXPECT_EQ(stored.settings.activeProjectId, std::nullopt);
}

TEST_F(StoreProjects, DetachDeletionMovesContentsUpAfterTheExistingSiblings) {
  const std::string r1 = h.store().addFolder("R1");
  const std::string doomed = h.store().addFolder("Doomed");
  const std::string r2 = h.store().addFolder("R2");
  const std::string s1 = h.store().addFolder("S1", doomed);
  const std::string s2 = h.store().addFolder("S2", doomed);
  const std::string p = h.store().addProject("p");
  h.store().moveProjectToFolder(p, doomed);

  // The root order is R1, Doomed, R2. Doomed's children do not take its place but go behind R2, in
  // their own order.
  h.store().deleteFolder(doomed, FolderDeleteMode::Detach);
  EXPECT_EQ(folderIds(*h.state().folders), (Ids{r1, r2, s1, s2}));
  EXPECT_EQ(h.state().findFolder(s1)->parentId, std::nullopt);
  EXPECT_EQ(h.state().findProject(p)->folderId, std::nullopt);
  // Only the folder itself is trashed; its contents stay live.
  EXPECT_EQ(folderIds(*h.state().trashedFolders), (Ids{doomed}));

  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(folderIds(stored.folders), (Ids{r1, r2, s1, s2}));
  EXPECT_EQ(stored.projects.at(0)->folderId, std::nullopt);
}

TEST_F(StoreProjects, FolderMovesIntoTheirOwnSubtreeChangeNothing) {
  const std::string a = h.store().addFolder("A");
  const std::string b = h.store().addFolder("B", a);
  const std::string c = h.store().addFolder("C", b);
  const auto before = h.store().snapshot();
  // C is A's grandchild, so this move would close a loop and cut the three folders off from the
  // root; the next one would make A its own parent.
  h.store().moveFolderToFolder(a, c);
  h.store().moveFolderToFolder(a, a);
  EXPECT_EQ(h.store().snapshot(), before);

  const std::string d = h.store().addFolder("D", a);
  // The list was a, b, c, d. C moves up one level and goes behind D, until now the last child of
  // A.
  h.store().moveFolderToFolder(c, a);  // becomes a's last child
  EXPECT_EQ(h.state().findFolder(c)->parentId, a);
  EXPECT_EQ(folderIds(*h.state().folders), (Ids{a, b, d, c}));
  const LoadedWorkspace stored = h.reload();
  EXPECT_EQ(folderIds(stored.folders), (Ids{a, b, d, c}));
}

TEST_F(StoreProjects, EnsureFolderPathOpenOpensClosedAncestors) {
  const std::string a = h.store().addFolder("A");
  const std::string b = h.store().addFolder("B", a);
  h.store().toggleFolder(a);
  h.store().toggleFolder(b);
  EXPECT_FALSE(h.state().findFolder(a)->isOpen);
  // Opens the given folder as well as those above it.
  h.store().ensureFolderPathOpen(b);
  EXPECT_TRUE(h.state().findFolder(a)->isOpen);
  EXPECT_TRUE(h.state().findFolder(b)->isOpen);
  EXPECT_TRUE(h.reload().folders.at(0)->isOpen);
}

// ---- trash ----

TEST_F(StoreProjects, RestoringAProjectWhoseFolderIsTrashedPutsItAtTheRoot) {
  const std::string folder = h.store().addFolder("F");
  const std::string p = h.store().addProject("p");
  h.store().moveProjectToFolder(p, folder);
  h.store().deleteFolder(folder, FolderDeleteMode::Cascade);

  // F is still in the trash, and a live project must not point to a trashed folder, so the link is
  // cleared.
  h.store().restoreProject(p);
  EXPECT_EQ(h.state().findProject(p)->folderId, std::nullopt);
  EXPECT_EQ(h.state().findProject(p)->deletedAt, std::nullopt);
  // The old link is gone for good: bringing the folder back does not pull the project in again.
  h.store().restoreFolder(folder);
  EXPECT_EQ(h.state().findProject(p)->folderId, std::nullopt);

  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 1u);
  EXPECT_EQ(stored.projects[0]->folderId, std::nullopt);
  EXPECT_EQ(stored.folders.size(), 1u);
  EXPECT_TRUE(stored.trashedProjects.empty());
}

TEST_F(StoreProjects, PermanentlyDeletingAFolderTakesItsTrashedSubtreeOnly) {
  const std::string top = h.store().addFolder("Top");
  const std::string sub = h.store().addFolder("Sub", top);
  const std::string inTop = h.store().addProject("inTop");
  const std::string inSub = h.store().addProject("inSub");
  const std::string restored = h.store().addProject("restored");
  const std::string elsewhere = h.store().addProject("elsewhere");
  h.store().moveProjectToFolder(inTop, top);
  h.store().moveProjectToFolder(inSub, sub);
  h.store().moveProjectToFolder(restored, sub);
  h.store().deleteFolder(top, FolderDeleteMode::Cascade);
  h.store().deleteProject(elsewhere);
  // Back among the live projects, it no longer belongs to the trashed subtree; elsewhere is
  // trashed but was never inside Top. Both must outlive the deletion.
  h.store().restoreProject(restored);

  h.store().permanentlyDeleteFolder(top);
  EXPECT_TRUE(h.state().trashedFolders->empty());
  ASSERT_EQ(h.state().trashedProjects->size(), 1u);
  EXPECT_EQ(h.state().trashedProjects->front()->id, elsewhere);
  EXPECT_NE(h.state().findProject(restored), nullptr);

  const LoadedWorkspace stored = h.reload();
  EXPECT_TRUE(stored.trashedFolders.empty());
  ASSERT_EQ(stored.trashedProjects.size(), 1u);
  EXPECT_EQ(stored.projects.size(), 1u);

  h.store().emptyTrash();
  EXPECT_TRUE(h.reload().trashedProjects.empty());
}

TEST_F(StoreProjects, UnknownIdsChangeNothing) {
  h.store().addProject("p");
  const auto before = h.store().snapshot();
  h.store().renameProject("nope", "x");
  h.store().deleteProject("nope");
  h.store().restoreProject("nope");
  h.store().deleteFolder("nope", FolderDeleteMode::Cascade);
  h.store().toggleFolder("nope");
  h.store().permanentlyDeleteFolder("nope");
  // Here the project is real and only the target folder unknown; the move must not leave a link to
  // a folder that does not exist.
  h.store().moveProjectToFolder(h.state().projects->front()->id, "nope");
  EXPECT_EQ(h.store().snapshot(), before);
}

}  // namespace
}  // namespace veltra
