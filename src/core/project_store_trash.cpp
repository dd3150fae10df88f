/*
 * Takes projects and folders out of the trash, either back into the live lists or away for good.
 * Each operation works out its result from the current state, commits a draft with new lists and
 * then queues the matching repository calls. A restored item goes to the end of its live list, and
 * its order is persisted after the commit. If its folder or parent is no longer live, it is
 * restored without one.
 */
#include <iostream>
#include <unordered_set>

#include "core/folder_tree.h"
#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

// Does nothing for an id that is not in the trash, and refuses when a live project has the same
// id, since ids must stay unique among live projects.
void ProjectStore::restoreProject(const std::string& projectId) {
  const auto index = indexOfProject(*state_->trashedProjects, projectId);
  if (!index) return;
  if (state_->findProject(projectId)) {
    std::cerr << "[store] restoreProject: a live project already has the id " << projectId << '\n';
    return;
  }
  Project project = *(*state_->trashedProjects)[*index];
  project.deletedAt.reset();
  // A folder that is itself still in the trash counts as gone, so the project does not point at
  // something the live lists lack.
  const bool folderGone = project.folderId && !state_->findFolder(*project.folderId);
  if (folderGone) project.folderId.reset();

  StoreState next = draft();
  // The index was found in `state_`, and the draft is taken from that same state, so it still
  // names the same entry.
  next.trashedProjects = withRemovedAt(*next.trashedProjects, *index);
  next.projects =
      withAppended(*next.projects, ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));

  persistence_.persistInBackground("restoreProject",
                                   [projectId, folderGone](Repository& repository) {
                                     repository.restoreProject(projectId);
                                     if (folderGone) {
                                       ProjectMetaPatch patch;
                                       // Assigns an engaged outer optional with an empty inner
                                       // one, meaning "set to null". A plain `std::nullopt` would
                                       // empty the outer optional and leave the stored folder
                                       // untouched.
                                       patch.folderId = std::optional<std::string>();
                                       repository.updateProjectMeta(projectId, patch);
                                     }
                                   });
  persistProjectOrder("restoreProject");
}

// In the state, only this one folder comes back; trashed subfolders and projects inside it stay in
// the trash until restored themselves.
void ProjectStore::restoreFolder(const std::string& folderId) {
  const auto index = indexOfFolder(*state_->trashedFolders, folderId);
  if (!index) return;
  if (state_->findFolder(folderId)) {
    std::cerr << "[store] restoreFolder: a live folder already has the id " << folderId << '\n';
    return;
  }
  Folder folder = *(*state_->trashedFolders)[*index];
  folder.deletedAt.reset();
  const bool parentGone = folder.parentId && !state_->findFolder(*folder.parentId);
  if (parentGone) folder.parentId.reset();
  // Read after the reset and before `folder` is moved away. It is empty for a folder without a
  // live parent, so the order saved at the end is that of the root level.
  const std::optional<std::string> parentId = folder.parentId;

  StoreState next = draft();
  next.trashedFolders = withRemovedAt(*next.trashedFolders, *index);
  next.folders =
      withAppended(*next.folders, FolderPtr(std::make_shared<const Folder>(std::move(folder))));
  commit(std::move(next));

  persistence_.persistInBackground("restoreFolder", [folderId, parentGone](Repository& repository) {
    repository.restoreFolder(folderId);
    if (parentGone) repository.moveFolderToFolder(folderId, std::nullopt);
  });
  persistFolderOrder("restoreFolder", parentId);
}

// Looks only in the trash, so the id of a live project has no effect.
void ProjectStore::permanentlyDeleteProject(const std::string& projectId) {
  const auto index = indexOfProject(*state_->trashedProjects, projectId);
  if (!index) return;
  StoreState next = draft();
  next.trashedProjects = withRemovedAt(*next.trashedProjects, *index);
  commit(std::move(next));
  persistence_.persistInBackground("permanentlyDeleteProject", [projectId](Repository& repository) {
    repository.deleteProject(projectId);
  });
}

void ProjectStore::permanentlyDeleteFolder(const std::string& folderId) {
  if (!state_->findTrashedFolder(folderId)) return;
  std::vector<std::string> folderIds{folderId};
  // The scope is the folder plus its descendants among the trashed folders. If A holds B and B
  // holds C, all trashed, deleting A covers A, B and C.
  for (auto& id : descendantFolderIds(*state_->trashedFolders, folderId)) folderIds.push_back(id);
  const std::unordered_set<std::string> scope(folderIds.begin(), folderIds.end());
  std::vector<std::string> projectIds;
  for (const auto& project : *state_->trashedProjects) {
    // Projects without a folder are left out, as are projects whose folder lies outside the scope.
    if (project->folderId && scope.contains(*project->folderId)) projectIds.push_back(project->id);
  }

  StoreState next = draft();
  next.trashedFolders = withoutIds(*next.trashedFolders, scope);
  next.trashedProjects = withoutIds(
      *next.trashedProjects, std::unordered_set<std::string>(projectIds.begin(), projectIds.end()));
  commit(std::move(next));

  // The lambda takes the id lists gathered before the commit; afterwards the trash no longer holds
  // these entries.
  persistence_.persistInBackground("permanentlyDeleteFolder",
                                   [folderIds, projectIds](Repository& repository) {
                                     for (const auto& id : folderIds) repository.deleteFolder(id);
                                     for (const auto& id : projectIds) repository.deleteProject(id);
                                   });
}

void ProjectStore::emptyTrash() {
  if (state_->trashedProjects->empty() && state_->trashedFolders->empty()) return;
  // Ids are collected first because the commit replaces both lists, and the deletes need them one
  // by one.
  std::vector<std::string> projectIds;
  for (const auto& project : *state_->trashedProjects) projectIds.push_back(project->id);
  std::vector<std::string> folderIds;
  for (const auto& folder : *state_->trashedFolders) folderIds.push_back(folder->id);

  StoreState next = draft();
  // The old lists are shared as const, so they are replaced by new empty ones rather than cleared.
  next.trashedProjects = std::make_shared<const ProjectList>();
  next.trashedFolders = std::make_shared<const FolderList>();
  commit(std::move(next));

  persistence_.persistInBackground("emptyTrash", [projectIds, folderIds](Repository& repository) {
    for (const auto& id : projectIds) repository.deleteProject(id);
    for (const auto& id : folderIds) repository.deleteFolder(id);
  });
}

}  // namespace veltra
