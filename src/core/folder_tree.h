#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/entities.h"

namespace veltra {

// Pure helpers over a list of folders linked by `parentId`. Broken or cyclic
// parent links never make them loop.

// Ids of every folder below `folderId`, at any depth.
std::vector<std::string> descendantFolderIds(const FolderList& folders,
                                             const std::string& folderId);
// Ids of the folder's ancestors, root-most first. The walk stops at a null
// parent or a repeated one, and ends after a parent id missing from the list.
std::vector<std::string> ancestorFolderIds(const FolderList& folders,
                                           const std::string& folderId);
// Number of ancestors; a root folder has depth 0.
int folderDepth(const FolderList& folders, const std::string& folderId);

constexpr int kDeepFolderAncestors = 5;
// True when a folder placed under `parentId` would have five or more ancestors.
bool isDeepFolderPlacement(const FolderList& folders,
                           const std::optional<std::string>& parentId);

// Why a folder may not move under `targetParentId`, or nullopt when it may.
// Messages: "Cannot move a folder into itself",
// "Cannot move a folder into its own descendant".
std::optional<std::string> checkFolderMove(const FolderList& folders,
                                           const std::string& folderId,
                                           const std::optional<std::string>& targetParentId);

struct FolderTreeNode {
  FolderPtr folder;
  int depth = 0;
  std::vector<FolderTreeNode> children;
};
// Nested nodes in list order; a folder whose parent is missing sits at the root.
std::vector<FolderTreeNode> buildFolderTree(const FolderList& folders);

struct FolderTreeRow {
  FolderPtr folder;
  int depth = 0;
};
// The folders something may move under, in tree order with their depth: every
// folder except `moving` (a folder being moved) and those below it.
std::vector<FolderTreeRow> folderMoveTargets(const FolderList& folders,
                                             const std::optional<std::string>& moving);

struct FolderContentCounts {
  int projectCount = 0;    // projects in the folder or any descendant
  int subfolderCount = 0;  // descendants
  friend bool operator==(const FolderContentCounts&, const FolderContentCounts&) = default;
};
FolderContentCounts folderContentCounts(const FolderList& folders,
                                        const ProjectList& projects,
                                        const std::string& folderId);

}  // namespace veltra
