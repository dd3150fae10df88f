/*
 * Flattens trashed folders and projects into indented rows, newest deletion first among siblings,
 * and counts what a folder holds. Both entry points first build an index of parent to children
 * limited to trashed folders, then walk it. Parent links may form circles, so each walk remembers
 * the folder ids it has visited. The index must be complete before any walk, as contents and rows
 * are read from it.
 */
#include "views/trash_listing.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace veltra {
namespace {

// An item without a deletion time counts as 0 and so sorts behind those with a positive one.
Millis deletedAtOf(const std::optional<Millis>& deletedAt) { return deletedAt.value_or(0); }

template <typename Ptr>
void newestFirst(std::vector<Ptr>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const Ptr& a, const Ptr& b) { return deletedAtOf(a->deletedAt) > deletedAtOf(b->deletedAt); });
}

// Children are grouped by the id of their parent folder. An item whose parent is not itself in the
// trash belongs to the top lists.
struct TrashIndex {
  std::unordered_set<std::string> folderIds;
  std::unordered_map<std::string, std::vector<FolderPtr>> childFolders;
  std::unordered_map<std::string, std::vector<ProjectPtr>> childProjects;
  std::vector<FolderPtr> topFolders;
  std::vector<ProjectPtr> topProjects;
};

TrashIndex indexTrash(const ProjectList& trashedProjects, const FolderList& trashedFolders) {
  TrashIndex index;
  // All ids are collected before any parent is looked up, because a child may come before its
  // parent in the list.
  for (const FolderPtr& folder : trashedFolders) index.folderIds.insert(folder->id);
  for (const FolderPtr& folder : trashedFolders) {
    // A folder naming itself as parent is treated as top level; otherwise it would be reachable
    // only through itself.
    if (folder->parentId && *folder->parentId != folder->id && index.folderIds.contains(*folder->parentId)) {
      index.childFolders[*folder->parentId].push_back(folder);
    } else {
      index.topFolders.push_back(folder);
    }
  }
  for (const ProjectPtr& project : trashedProjects) {
    if (project->folderId && index.folderIds.contains(*project->folderId)) {
      index.childProjects[*project->folderId].push_back(project);
    } else {
      index.topProjects.push_back(project);
    }
  }
  // The top lists stay unsorted here, since trashRows merges them and sorts the result.
  for (auto& [id, folders] : index.childFolders) newestFirst(folders);
  for (auto& [id, projects] : index.childProjects) newestFirst(projects);
  return index;
}

// Counts everything below the folder at any depth, using an explicit stack instead of recursion.
// An id with no trashed children gives zeros.
TrashContents contentsIn(const TrashIndex& index, const std::string& folderId) {
  TrashContents contents;
  // Starting with the folder itself keeps a circle from counting it as its own subfolder: with A
  // and B as each other's parent, A reports one subfolder, B.
  std::unordered_set<std::string> seen{folderId};
  std::vector<std::string> pending{folderId};
  while (!pending.empty()) {
    // The id is taken out before the pop, which destroys the element, and before later pushes,
    // which may move the storage.
    const std::string current = std::move(pending.back());
    pending.pop_back();
    if (const auto projects = index.childProjects.find(current); projects != index.childProjects.end()) {
      contents.projects += static_cast<std::int64_t>(projects->second.size());
    }
    const auto folders = index.childFolders.find(current);
    if (folders == index.childFolders.end()) continue;
    for (const FolderPtr& child : folders->second) {
      if (!seen.insert(child->id).second) continue;
      ++contents.subfolders;
      pending.push_back(child->id);
    }
  }
  return contents;
}

// Adds the folder's row, then its subfolders with all they contain, then its own projects, so each
// parent stands directly above its content. The drawn set is shared across the whole listing,
// which keeps a folder from appearing twice.
void appendFolder(const TrashIndex& index, const FolderPtr& folder, int depth, std::unordered_set<std::string>& drawn,
                  std::vector<TrashRow>& rows) {
  if (!drawn.insert(folder->id).second) return;  // a cycle among parent links
  rows.push_back({nullptr, folder, depth, deletedAtOf(folder->deletedAt), contentsIn(index, folder->id)});
  if (const auto folders = index.childFolders.find(folder->id); folders != index.childFolders.end()) {
    for (const FolderPtr& child : folders->second) appendFolder(index, child, depth + 1, drawn, rows);
  }
  if (const auto projects = index.childProjects.find(folder->id); projects != index.childProjects.end()) {
    for (const ProjectPtr& project : projects->second) {
      rows.push_back({project, nullptr, depth + 1, deletedAtOf(project->deletedAt), {}});
    }
  }
}

}  // namespace

std::vector<TrashRow> trashRows(const ProjectList& trashedProjects, const FolderList& trashedFolders) {
  TrashIndex index = indexTrash(trashedProjects, trashedFolders);
  // The top level: folders before projects on equal deletion times.
  struct Top {
    // One of folder and project is set and the other is null; the loop below tells them apart by
    // testing folder.
    FolderPtr folder;
    ProjectPtr project;
    Millis deletedAt;
  };
  std::vector<Top> top;
  // Folders must be added before projects, as the stable sort keeps this order for equal times.
  for (const FolderPtr& folder : index.topFolders) top.push_back({folder, nullptr, deletedAtOf(folder->deletedAt)});
  for (const ProjectPtr& project : index.topProjects) top.push_back({nullptr, project, deletedAtOf(project->deletedAt)});
  std::stable_sort(top.begin(), top.end(), [](const Top& a, const Top& b) { return a.deletedAt > b.deletedAt; });

  std::vector<TrashRow> rows;
  std::unordered_set<std::string> drawn;
  for (const Top& item : top) {
    if (item.folder) appendFolder(index, item.folder, 0, drawn, rows);
    else rows.push_back({item.project, nullptr, 0, item.deletedAt, {}});
  }
  // Folders whose parent links run in a circle are nobody's child: show them at the top.
  for (const FolderPtr& folder : trashedFolders) {
    // For A and B in a circle, whichever comes first in the list is drawn at depth 0 with the
    // other beneath it at depth 1; the second is then already drawn and skipped. This has to
    // follow the main loop, or nested folders would be pulled up to the top.
    if (!drawn.contains(folder->id)) appendFolder(index, folder, 0, drawn, rows);
  }
  return rows;
}

TrashContents trashFolderContents(const std::string& folderId, const ProjectList& trashedProjects,
                                  const FolderList& trashedFolders) {
  // Uses the same count as the listing, so the figures match those on the folder's row. The index
  // is rebuilt on each call.
  return contentsIn(indexTrash(trashedProjects, trashedFolders), folderId);
}

}  // namespace veltra
