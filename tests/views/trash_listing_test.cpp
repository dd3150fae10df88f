// The trash as drawn: nesting under trashed folders, order by deletion time, folder contents.
#include <gtest/gtest.h>

#include "view_fixtures.h"
#include "views/trash_listing.h"

namespace veltra::test {
namespace {

// "name@depth" per row.
std::vector<std::string> drawn(const std::vector<TrashRow>& rows) {
  std::vector<std::string> out;
  for (const TrashRow& row : rows) {
    out.push_back((row.folder ? row.folder->id : row.project->id) + "@" + std::to_string(row.depth));
  }
  return out;
}

using Rows = std::vector<std::string>;

TEST(TrashRows, AFolderDeletedWithItsParentNestsUnderIt) {
  // Folder A (with project P) deleted first, then its parent B.
  const FolderList folders = {makeFolder("A", "B", 100), makeFolder("B", std::nullopt, 200)};
  const ProjectList projects = {makeProject({"P", "", "A", {}, 0, 100})};
  EXPECT_EQ(drawn(trashRows(projects, folders)), (Rows{"B@0", "A@1", "P@2"}));
  const auto rows = trashRows(projects, folders);
  EXPECT_EQ(rows[0].contents.subfolders, 1);
  EXPECT_EQ(rows[0].contents.projects, 1);
  EXPECT_EQ(rows[1].contents.total(), 1);
}

TEST(TrashRows, AfterPartialRestoresItemsWhoseParentIsLiveComeToTheTop) {
  // B was restored: A's parent is live, so A stands at the top with P under it.
  EXPECT_EQ(drawn(trashRows({makeProject({"P", "", "A", {}, 0, 100})}, {makeFolder("A", "B", 100)})),
            (Rows{"A@0", "P@1"}));
  // A was restored instead: P's folder is live, so P is at the top.
  EXPECT_EQ(drawn(trashRows({makeProject({"P", "", "A", {}, 0, 100})}, {makeFolder("B", std::nullopt, 200)})),
            (Rows{"B@0", "P@0"}));
}

TEST(TrashRows, NewestFirstFoldersBeforeProjectsOnTiesMissingTimesLast) {
  const FolderList folders = {makeFolder("F-tie", std::nullopt, 50), makeFolder("F-sub-old", "F-tie", 10),
                              makeFolder("F-sub-new", "F-tie", 40)};
  const ProjectList projects = {makeProject({"P-undated"}), makeProject({"P-tie", "", {}, {}, 0, 50}),
                                makeProject({"P-new", "", {}, {}, 0, 90}),
                                makeProject({"P-in-F", "", "F-tie", {}, 0, 45})};
  EXPECT_EQ(drawn(trashRows(projects, folders)),
            (Rows{"P-new@0", "F-tie@0", "F-sub-new@1", "F-sub-old@1", "P-in-F@1", "P-tie@0", "P-undated@0"}));
}

TEST(TrashRows, FolderContentsCountDescendantsAndSurviveCycles) {
  const FolderList folders = {makeFolder("top", std::nullopt, 1), makeFolder("sub", "top", 1),
                              makeFolder("loop-a", "loop-b", 1), makeFolder("loop-b", "loop-a", 1)};
  const ProjectList projects = {makeProject({"p1", "", "top", {}, 0, 1}), makeProject({"p2", "", "top", {}, 0, 1}),
                                makeProject({"p3", "", "sub", {}, 0, 1})};
  const TrashContents contents = trashFolderContents("top", projects, folders);
  EXPECT_EQ(contents.projects, 3);
  EXPECT_EQ(contents.subfolders, 1);
  EXPECT_EQ(trashFolderContents("loop-a", projects, folders).subfolders, 1);
  // Every folder is drawn once, the circular ones too.
  EXPECT_EQ(trashRows(projects, folders).size(), 7u);
}

}  // namespace
}  // namespace veltra::test
