/*
 * Implements the folder operations of a project store: creating, renaming, opening, moving,
 * ordering and deleting. An operation works out its result from the current state, puts it into a
 * draft, commits that, and then hands the matching repository calls to the persistence layer, so
 * memory changes before storage. Folder objects are immutable once shared, so an edit copies the
 * folder and swaps the copy into the list. Sibling order is the order of entries in that list, and
 * it is persisted apart from the folder records.
 */
#include <iostream>
#include <unordered_set>

#include "core/folder_tree.h"
#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

// Folders are shared as pointers to const, so state snapshots that hold the same entry never see a
// later edit.
FolderPtr makeFolder(Folder folder) { return std::make_shared<const Folder>(std::move(folder)); }

}  // namespace

// A name that trims to nothing becomes "Untitled Folder". The parent id is stored as given,
// without a lookup, and the generated id is returned.
std::string ProjectStore::addFolder(const std::string& name,
                                    const std::optional<std::string>& parentId) {
  Folder folder;
  folder.id = newId();
  folder.name = trimText(name);
  if (folder.name.empty()) folder.name = "Untitled Folder";
  folder.parentId = parentId;
  folder.createdAt = now();

  StoreState next = draft();
  next.folders = withAppended(*next.folders, makeFolder(folder));
  commit(std::move(next));

  // The job captures its own copy of the folder, so it depends neither on this stack frame nor on
  // later state.
  persistence_.persistInBackground(
      "addFolder", [folder](Repository& repository) { repository.upsertFolder(folder); });
  // The new folder was appended, which makes it the last child of its parent, so that group's
  // order is persisted too.
  persistFolderOrder("addFolder", parentId);
  return folder.id;
}

// A blank name keeps the old one instead of falling back to a default; the commit and the write
// still take place. An unknown id is ignored.
void ProjectStore::renameFolder(const std::string& folderId, const std::string& name) {
  const auto index = indexOfFolder(*state_->folders, folderId);
  if (!index) return;
  Folder folder = *(*state_->folders)[*index];
  const std::string trimmed = trimText(name);
  if (!trimmed.empty()) folder.name = trimmed;

  StoreState next = draft();
  next.folders = withReplaced(*next.folders, *index, makeFolder(folder));
  commit(std::move(next));
  persistence_.persistInBackground(
      "renameFolder", [folder](Repository& repository) { repository.upsertFolder(folder); });
}

// The open flag is part of the folder record, so expanding or collapsing a folder is persisted
// like any other edit.
void ProjectStore::toggleFolder(const std::string& folderId) {
  const auto index = indexOfFolder(*state_->folders, folderId);
  if (!index) return;
  Folder folder = *(*state_->folders)[*index];
  folder.isOpen = !folder.isOpen;

  StoreState next = draft();
  next.folders = withReplaced(*next.folders, *index, makeFolder(folder));
  commit(std::move(next));
  persistence_.persistInBackground(
      "toggleFolder", [folder](Repository& repository) { repository.upsertFolder(folder); });
}

// Opens the folder and its ancestors in a single commit. With A > B > C and only B open, a call
// for C opens A and C, skips B, and upserts two folders.
void ProjectStore::ensureFolderPathOpen(const std::optional<std::string>& folderId) {
  if (!folderId) return;
  std::vector<std::string> path = ancestorFolderIds(*state_->folders, *folderId);
  path.push_back(*folderId);
  // One private copy of the list collects all the changes. Setting an entry keeps its position,
  // and the lookups below run against this copy.
  auto folders = std::make_shared<FolderList>(*state_->folders);
  std::vector<Folder> opened;
  for (const auto& id : path) {
    const auto index = indexOfFolder(*folders, id);
    // An id without a folder is skipped rather than ending the loop, so the rest of the path still
    // opens.
    if (!index || (*folders)[*index]->isOpen) continue;
    Folder folder = *(*folders)[*index];
    folder.isOpen = true;
    folders->set(*index, makeFolder(folder));
    opened.push_back(std::move(folder));
  }
  // When the whole path is open already, there is no commit and no write.
  if (opened.empty()) return;

  StoreState next = draft();
  next.folders = std::move(folders);
  commit(std::move(next));
  persistence_.persistInBackground("ensureFolderPathOpen", [opened](Repository& repository) {
    for (const auto& folder : opened) repository.upsertFolder(folder);
  });
}

// Gives the folder a new parent, or none for nullopt. All checks come before the draft, so a
// refused move leaves both state and storage as they were.
void ProjectStore::moveFolderToFolder(const std::string& folderId,
                                      const std::optional<std::string>& parentId) {
  const auto index = indexOfFolder(*state_->folders, folderId);
  if (!index) return;
  // A truthy result means the move is refused. This runs against the current list, before the
  // parent is changed in the copy.
  if (checkFolderMove(*state_->folders, folderId, parentId)) {
    std::cerr << "[store] moveFolderToFolder: cycle prevented\n";
    return;
  }
  if (parentId && !state_->findFolder(*parentId)) {
    std::cerr << "[store] moveFolderToFolder: parent folder not found " << *parentId << '\n';
    return;
  }
  Folder folder = *(*state_->folders)[*index];
  folder.parentId = parentId;
  // The new parent is set in a local copy first, because the reordering below picks its group by
  // parentId and must find the folder there.
  FolderList moved = *state_->folders;
  moved.set(*index, makeFolder(folder));

  // The moved folder becomes its new parent's last child.
  std::vector<std::string> siblings;
  for (const auto& entry : moved) {
    // The copy already shows the folder under its new parent, so it is left out here and added
    // once at the end. Moving F into a parent holding X and Y gives X, Y, F; a move within the
    // same parent also puts F last.
    if (entry->parentId == parentId && entry->id != folderId) siblings.push_back(entry->id);
  }
  siblings.push_back(folderId);

  StoreState next = draft();
  next.folders = std::make_shared<const FolderList>(reorderedGroup(
      moved, [&](const Folder& entry) { return entry.parentId == parentId; }, siblings));
  commit(std::move(next));

  // The group left behind keeps its relative order, so only the new parent's order has to be
  // persisted after the move itself.
  persistence_.persistInBackground("moveFolderToFolder",
                                   [folderId, parentId](Repository& repository) {
                                     repository.moveFolderToFolder(folderId, parentId);
                                   });
  persistFolderOrder("moveFolderToFolder", parentId);
}

// Rearranges the children of one parent; nullopt selects the folders without a parent. The folder
// records do not change, so only the order is persisted.
void ProjectStore::reorderFolders(const std::optional<std::string>& parentId,
                                  const std::vector<std::string>& orderedIds) {
  StoreState next = draft();
  next.folders = std::make_shared<const FolderList>(reorderedGroup(
      *next.folders, [&](const Folder& folder) { return folder.parentId == parentId; },
      orderedIds));
  commit(std::move(next));
  persistFolderOrder("reorderFolders", parentId);
}

// Cascade trashes the folder with its descendants and their projects. The other mode trashes just
// the folder and hands its direct children and projects to its parent. An unknown id is ignored.
void ProjectStore::deleteFolder(const std::string& folderId, FolderDeleteMode mode) {
  const FolderPtr target = state_->findFolder(folderId);
  if (!target) return;
  // One timestamp serves every trashed item, in memory and in storage alike.
  const Millis time = now();
  StoreState next = draft();

  if (mode == FolderDeleteMode::Cascade) {
    // The vector lists the deleted folder first and is kept for the storage job; the set built
    // from it makes the membership tests cheap.
    std::vector<std::string> folderIds{folderId};
    for (auto& id : descendantFolderIds(*state_->folders, folderId)) folderIds.push_back(id);
    const std::unordered_set<std::string> scope(folderIds.begin(), folderIds.end());

    auto trashedFolders = std::make_shared<FolderList>(*state_->trashedFolders);
    for (const auto& folder : *state_->folders) {
      if (!scope.contains(folder->id)) continue;
      // Only deletedAt changes, so a trashed folder keeps its parentId, and a trashed project
      // below keeps its folderId.
      Folder trashed = *folder;
      trashed.deletedAt = time;
      trashedFolders->push_back(makeFolder(std::move(trashed)));
    }
    std::vector<std::string> projectIds;
    auto trashedProjects = std::make_shared<ProjectList>(*state_->trashedProjects);
    for (const auto& project : *state_->projects) {
      if (!project->folderId || !scope.contains(*project->folderId)) continue;
      Project trashed = *project;
      trashed.deletedAt = time;
      trashedProjects->push_back(std::make_shared<const Project>(std::move(trashed)));
      projectIds.push_back(project->id);
    }
    next.folders = withoutIds(*state_->folders, scope);
    next.trashedFolders = std::move(trashedFolders);
    next.projects = withoutIds(
        *state_->projects, std::unordered_set<std::string>(projectIds.begin(), projectIds.end()));
    next.trashedProjects = std::move(trashedProjects);
    // Works on the draft before the commit, so that leaving a removed active project and removing
    // it land in the same state.
    const bool leftActive = leaveActiveProjectIfRemoved(next, projectIds);
    commit(std::move(next));

    if (leftActive) persistLeftActiveProject();
    persistence_.persistInBackground("softDeleteFolder:cascade",
                                     [folderIds, projectIds, time](Repository& repository) {
                                       for (const auto& id : folderIds)
                                         repository.softDeleteFolder(id, time);
                                       for (const auto& id : projectIds)
                                         repository.softDeleteProject(id, time);
                                     });
    return;
  }

  // With P > F > C, deleting F gives C the parent P. If F has no parent, C ends up without one
  // too.
  const std::optional<std::string> parentId = target->parentId;
  Folder trashed = *target;
  trashed.deletedAt = time;
  std::vector<std::string> childFolderIds;
  std::vector<FolderPtr> folders;
  for (const auto& folder : *state_->folders) {
    if (folder->id == folderId) continue;
    if (folder->parentId == folderId) {
      Folder child = *folder;
      child.parentId = parentId;
      childFolderIds.push_back(child.id);
      folders.push_back(makeFolder(std::move(child)));
    } else {
      folders.push_back(folder);
    }
  }
  // Adopted folders would otherwise stay at their old list positions, perhaps between the parent's
  // own children. If P holds F and X, and F holds C, the order becomes X, C wherever C stood
  // before.
  if (!childFolderIds.empty()) {
    // The parent's other children keep their order; the moved ones follow.
    std::vector<std::string> order;
    const std::unordered_set<std::string> movedIds(childFolderIds.begin(), childFolderIds.end());
    for (const auto& folder : folders) {
      if (folder->parentId == parentId && !movedIds.contains(folder->id))
        order.push_back(folder->id);
    }
    order.insert(order.end(), childFolderIds.begin(), childFolderIds.end());
    folders = reorderedGroup(
        folders, [&](const Folder& folder) { return folder.parentId == parentId; }, order);
  }
  std::vector<std::string> projectIds;
  auto projects = std::make_shared<ProjectList>(*state_->projects);
  for (std::size_t index = 0; index < projects->size(); ++index) {
    const ProjectPtr& project = (*projects)[index];
    // Matches only projects directly in the deleted folder. Those in child folders stay put,
    // because the child folders survive.
    if (project->folderId != folderId) continue;
    Project moved = *project;
    moved.folderId = parentId;
    projectIds.push_back(moved.id);
    projects->set(index, std::make_shared<const Project>(std::move(moved)));
  }
  // No project leaves the live list in this mode, so the active project needs no check.
  next.folders = std::make_shared<const FolderList>(folders);
  next.trashedFolders = withAppended(*state_->trashedFolders, makeFolder(std::move(trashed)));
  next.projects = std::move(projects);
  commit(std::move(next));

  persistence_.persistInBackground(
      "softDeleteFolder:detach",
      [folderId, parentId, childFolderIds, projectIds, time](Repository& repository) {
        repository.softDeleteFolder(folderId, time);
        for (const auto& id : childFolderIds) repository.moveFolderToFolder(id, parentId);
        // The new folder is the same for all moved projects, so one patch serves them all.
        ProjectMetaPatch patch;
        patch.folderId = parentId;
        for (const auto& id : projectIds) repository.updateProjectMeta(id, patch);
      });
  // Without adopted folders the parent's remaining children keep their relative order, and nothing
  // needs persisting.
  if (!childFolderIds.empty()) persistFolderOrder("deleteFolder", parentId);
}

}  // namespace veltra
