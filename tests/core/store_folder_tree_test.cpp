/*
 * Checks the folder tree functions on small in-memory lists, with no database involved. Folders
 * refer to their parent by id alone, so a list can hold children before parents, parents that do
 * not exist, and cycles. The tests pin down how ancestor and descendant walks, move checks, tree
 * building and content counts treat such lists. Most start from the same five-level chain with a
 * second root beside it.
 */
#include <gtest/gtest.h>

#include "core/folder_tree.h"

namespace veltra {
namespace {

FolderPtr folder(std::string id, std::optional<std::string> parent = std::nullopt) {
  Folder f;
  f.id = std::move(id);
  f.name = f.id;
  f.parentId = std::move(parent);
  return std::make_shared<const Folder>(std::move(f));
}

// a > b > c > d > e, plus a second root x.
std::vector<FolderPtr> chain() {
  return {folder("a"),      folder("b", "a"), folder("c", "b"),
          folder("d", "c"), folder("e", "d"), folder("x")};
}

using Ids = std::vector<std::string>;

TEST(FolderTree, AncestorsAreRootMostFirstAndDescendantsCoverAllDepths) {
  const auto folders = chain();
  EXPECT_EQ(ancestorFolderIds(folders, "d"), (Ids{"a", "b", "c"}));
  EXPECT_EQ(ancestorFolderIds(folders, "a"), Ids{});
  // Sorted first because the order of descendants is not part of what is tested, unlike the
  // root-first order of ancestors above.
  Ids below = descendantFolderIds(folders, "b");
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, (Ids{"c", "d", "e"}));
  EXPECT_EQ(folderDepth(folders, "e"), 4);
}

TEST(FolderTree, BrokenAndCyclicParentLinksTerminate) {
  const std::vector<FolderPtr> cyclic{folder("p", "q"), folder("q", "p")};
  // The walk from p collects q, whose parent is p again, and stops there without listing the
  // starting folder.
  EXPECT_EQ(ancestorFolderIds(cyclic, "p"), (Ids{"q"}));
  EXPECT_EQ(descendantFolderIds(cyclic, "p"), (Ids{"q"}));
  // A parent missing from the list is collected and ends the walk.
  const std::vector<FolderPtr> orphan{folder("k", "gone")};
  EXPECT_EQ(ancestorFolderIds(orphan, "k"), (Ids{"gone"}));
}

TEST(FolderTree, DeepPlacementStartsAtFiveAncestors) {
  const auto folders = chain();
  EXPECT_FALSE(isDeepFolderPlacement(folders, std::nullopt));
  EXPECT_FALSE(isDeepFolderPlacement(folders, "d"));  // d has three ancestors: new one has four
  EXPECT_TRUE(isDeepFolderPlacement(folders, "e"));   // e has four: new one has five
}

TEST(FolderTree, MovesIntoItselfOrADescendantAreRefused) {
  const auto folders = chain();
  // A refusal is returned as its message and an allowed move as nullopt, so changing the wording
  // breaks these checks.
  EXPECT_EQ(checkFolderMove(folders, "b", "b"), "Cannot move a folder into itself");
  EXPECT_EQ(checkFolderMove(folders, "b", "e"), "Cannot move a folder into its own descendant");
  EXPECT_EQ(checkFolderMove(folders, "b", "x"), std::nullopt);
  EXPECT_EQ(checkFolderMove(folders, "b", std::nullopt), std::nullopt);
}

TEST(FolderTree, TreeNestsInListOrderAndLiftsOrphansToTheRoot) {
  // c2 stands before its parent r, so the builder cannot rely on parents coming first. Siblings
  // keep list order, which puts c2 ahead of c1.
  const std::vector<FolderPtr> folders{folder("c2", "r"), folder("r"), folder("c1", "r"),
                                       folder("g", "c1"), folder("lost", "missing")};
  const auto tree = buildFolderTree(folders);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].folder->id, "r");
  EXPECT_EQ(tree[1].folder->id, "lost");
  EXPECT_EQ(tree[1].depth, 0);
  ASSERT_EQ(tree[0].children.size(), 2u);
  EXPECT_EQ(tree[0].children[0].folder->id, "c2");
  EXPECT_EQ(tree[0].children[1].folder->id, "c1");
  ASSERT_EQ(tree[0].children[1].children.size(), 1u);
  // Depth counts from zero at the root: r is 0, c1 is 1 and g is 2.
  EXPECT_EQ(tree[0].children[1].children[0].depth, 2);
}

TEST(FolderTree, MoveTargetsLeaveOutTheFolderAndItsSubtree) {
  // a > b > c > d > e, x; and y under x, listed before its parent.
  auto folders = chain();
  folders.insert(folders.begin(), folder("y", "x"));
  const auto names = [&](const std::string& moved) {
    std::vector<std::string> rows;
    for (const auto& row : folderMoveTargets(folders, moved)) {
      rows.push_back(row.folder->id + ":" + std::to_string(row.depth));
    }
    return rows;
  };
  // Rows come parent first, so y follows x although it leads the list. Moving c drops c, d and e,
  // leaving four of the seven folders.
  EXPECT_EQ(names("c"), (Ids{"a:0", "b:1", "x:0", "y:1"}));
  EXPECT_EQ(names("x"), (Ids{"a:0", "b:1", "c:2", "d:3", "e:4"}));
  // With no folder being moved nothing is left out, so all seven are offered.
  EXPECT_EQ(folderMoveTargets(folders, std::nullopt).size(), folders.size());
  // A cycle of parent links that reaches no root is not listed and does not loop.
  const std::vector<FolderPtr> cyclic{folder("p", "q"), folder("q", "p"), folder("r")};
  // r is the folder being moved and p and q hang under no root, which leaves no row at all.
  EXPECT_EQ(folderMoveTargets(cyclic, "r").size(), 0u);
}

TEST(FolderTree, ContentCountsIncludeEveryDescendant) {
  const auto folders = chain();
  auto project = [](std::optional<std::string> folderId) {
    Project p;
    p.folderId = std::move(folderId);
    return std::make_shared<const Project>(std::move(p));
  };
  const std::vector<ProjectPtr> projects{project("b"), project("e"), project("x"),
                                         project(std::nullopt)};
  // The first number counts projects, the second sub-folders. Under b lie the projects in b and e,
  // and the folders c, d and e, hence 2 and 3; the project without a folder is counted nowhere.
  EXPECT_EQ(folderContentCounts(folders, projects, "b"), (FolderContentCounts{2, 3}));
  EXPECT_EQ(folderContentCounts(folders, projects, "x"), (FolderContentCounts{1, 0}));
}

}  // namespace
}  // namespace veltra
