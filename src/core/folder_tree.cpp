/*
 * Answers questions about a flat folder list by following parent ids: what lies below or above a
 * folder, whether a move is allowed, and how the list looks as a tree. Downward walks use an index
 * from parent id to children, built anew on each call, while the upward walk searches the list at
 * every step. Sets of ids already met keep these walks finite when the links form a loop.
 */
#include "core/folder_tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace veltra {

namespace {

using ChildrenIndex = std::unordered_map<std::string, std::vector<const Folder*>>;

// The raw pointers belong to the list's shared pointers, so the index must not outlive `folders`.
// Children keep list order, and a parent id that matches no folder still gets an entry.
ChildrenIndex childrenByParent(const FolderList& folders) {
  ChildrenIndex index;
  for (const auto& folder : folders) {
    if (folder->parentId) index[*folder->parentId].push_back(folder.get());
  }
  return index;
}

const Folder* findById(const FolderList& folders, const std::string& id) {
  const auto it = std::find_if(folders.begin(), folders.end(),
                               [&id](const FolderPtr& folder) { return folder->id == id; });
  return it == folders.end() ? nullptr : it->get();
}

}  // namespace

// Walks down with an explicit stack. Siblings are reported together, but the last sibling's
// subtree is expanded first: with A holding B and C, B holding D, and C holding E, the result for
// A is B, C, E, D.
std::vector<std::string> descendantFolderIds(const FolderList& folders,
                                             const std::string& folderId) {
  const ChildrenIndex children = childrenByParent(folders);
  std::vector<std::string> result;
  // Seeding with the start folder keeps a loop from listing it among its own descendants.
  std::unordered_set<std::string> seen{folderId};
  std::vector<std::string> stack{folderId};
  while (!stack.empty()) {
    const std::string current = std::move(stack.back());
    stack.pop_back();
    const auto it = children.find(current);
    if (it == children.end()) continue;
    for (const Folder* child : it->second) {
      if (!seen.insert(child->id).second) continue;
      result.push_back(child->id);
      stack.push_back(child->id);
    }
  }
  return result;
}

std::vector<std::string> ancestorFolderIds(const FolderList& folders,
                                           const std::string& folderId) {
  std::vector<std::string> chain;  // nearest first
  std::unordered_set<std::string> seen{folderId};
  const Folder* current = findById(folders, folderId);
  while (current && current->parentId) {
    const std::string& parentId = *current->parentId;
    if (!seen.insert(parentId).second) break;
    // Added before the lookup, so a parent id missing from the list still counts as an ancestor.
    chain.push_back(parentId);
    current = findById(folders, parentId);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

int folderDepth(const FolderList& folders, const std::string& folderId) {
  return static_cast<int>(ancestorFolderIds(folders, folderId).size());
}

bool isDeepFolderPlacement(const FolderList& folders,
                           const std::optional<std::string>& parentId) {
  if (!parentId) return false;
  // A parent with 4 ancestors gives 4 + 1 = 5 and is deep; one with 3 gives 4 and is not.
  return folderDepth(folders, *parentId) + 1 >= kDeepFolderAncestors;
}

std::optional<std::string> checkFolderMove(const FolderList& folders,
                                           const std::string& folderId,
                                           const std::optional<std::string>& targetParentId) {
  if (!targetParentId) return std::nullopt;
  // Needs its own check because the descendant list never contains the folder itself.
  if (*targetParentId == folderId) return "Cannot move a folder into itself";
  const auto descendants = descendantFolderIds(folders, folderId);
  if (std::find(descendants.begin(), descendants.end(), *targetParentId) != descendants.end()) {
    return "Cannot move a folder into its own descendant";
  }
  return std::nullopt;
}

namespace {

void attachChildren(FolderTreeNode& node, const ChildrenIndex& children,
                    const std::unordered_map<const Folder*, FolderPtr>& owners,
                    std::unordered_set<std::string>& placed) {
  const auto it = children.find(node.folder->id);
  if (it == children.end()) return;
  for (const Folder* child : it->second) {
    if (!placed.insert(child->id).second) continue;
    // `owners` and `children` are built from the same list, so `at` finds every child.
    FolderTreeNode childNode{owners.at(child), node.depth + 1, {}};
    attachChildren(childNode, children, owners, placed);
    node.children.push_back(std::move(childNode));
  }
}

}  // namespace

std::vector<FolderTreeNode> buildFolderTree(const FolderList& folders) {
  std::unordered_set<std::string> ids;
  std::unordered_map<const Folder*, FolderPtr> owners;
  // All ids are gathered first because a child may stand before its parent in the list.
  for (const auto& folder : folders) {
    ids.insert(folder->id);
    owners.emplace(folder.get(), folder);
  }
  const ChildrenIndex children = childrenByParent(folders);
  std::unordered_set<std::string> placed;
  std::vector<FolderTreeNode> roots;
  for (const auto& folder : folders) {
    const bool atRoot = !folder->parentId || !ids.contains(*folder->parentId);
    if (!atRoot || !placed.insert(folder->id).second) continue;
    FolderTreeNode node{folder, 0, {}};
    attachChildren(node, children, owners, placed);
    roots.push_back(std::move(node));
  }
  return roots;
}

namespace {

void appendRows(const std::vector<FolderTreeNode>& nodes, const std::optional<std::string>& leaveOut,
                std::vector<FolderTreeRow>& rows) {
  for (const auto& node : nodes) {
    // Skipping the node also skips its subtree; an absent `leaveOut` equals no id, so nothing is
    // left out.
    if (node.folder->id == leaveOut) continue;
    rows.push_back({node.folder, node.depth});
    appendRows(node.children, leaveOut, rows);
  }
}

}  // namespace

std::vector<FolderTreeRow> folderMoveTargets(const FolderList& folders,
                                             const std::optional<std::string>& moving) {
  std::vector<FolderTreeRow> rows;
  rows.reserve(folders.size());
  appendRows(buildFolderTree(folders), moving, rows);
  return rows;
}

FolderContentCounts folderContentCounts(const FolderList& folders,
                                        const ProjectList& projects,
                                        const std::string& folderId) {
  const auto descendants = descendantFolderIds(folders, folderId);
  // The folder itself joins the scope for projects but is not counted as a subfolder. `deletedAt`
  // is not looked at, so the lists passed in decide whether trashed items count.
  std::unordered_set<std::string> scope(descendants.begin(), descendants.end());
  scope.insert(folderId);
  FolderContentCounts counts;
  counts.subfolderCount = static_cast<int>(descendants.size());
  for (const auto& project : projects) {
    if (project->folderId && scope.contains(*project->folderId)) ++counts.projectCount;
  }
  return counts;
}

}  // namespace veltra
