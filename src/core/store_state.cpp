/*
 * Builds the empty starting state and answers lookups by id on a state's collections. The lookups
 * rest on each list's own `indexOfId` and return shared pointers, so a found entity stays valid
 * after the store moves on to a newer state.
 */
#include "core/store_state.h"

#include <algorithm>

namespace veltra {

namespace {

template <typename T>
T findIn(const ChunkedList<T>& list, std::string_view id) {
  const auto index = list.indexOfId(id);
  // Tests whether there is a position, not its value, so an entry at position 0 is found.
  return index ? list[*index] : nullptr;
}

}  // namespace

StoreState StoreState::initial(std::string language) {
  StoreState state;
  // The lookups dereference these pointers unchecked, so even empty collections need a real list;
  // a default-constructed `StoreState` holds null ones.
  state.projects = std::make_shared<const ProjectList>();
  state.trashedProjects = std::make_shared<const ProjectList>();
  state.folders = std::make_shared<const FolderList>();
  state.trashedFolders = std::make_shared<const FolderList>();
  state.settings = WorkspaceSettings::defaults();
  state.settings.language = std::move(language);
  return state;
}

ProjectPtr StoreState::findProject(std::string_view id) const { return findIn(*projects, id); }
ProjectPtr StoreState::findTrashedProject(std::string_view id) const {
  return findIn(*trashedProjects, id);
}
FolderPtr StoreState::findFolder(std::string_view id) const { return findIn(*folders, id); }
FolderPtr StoreState::findTrashedFolder(std::string_view id) const {
  return findIn(*trashedFolders, id);
}

ProjectPtr StoreState::findProjectOfTask(std::string_view taskId) const {
  // Walks the live projects in order and asks each for the task; tasks of trashed projects are not
  // found.
  for (const auto& project : *projects) {
    if (project->findTask(taskId)) return project;
  }
  return nullptr;
}

std::vector<std::string> StoreState::liveProjectIds() const {
  std::vector<std::string> ids;
  ids.reserve(projects->size());
  for (const auto& project : *projects) ids.push_back(project->id);
  return ids;
}

std::optional<std::size_t> indexOfProject(const ProjectList& list, std::string_view id) {
  // Uses the list's own lookup, not the free template `indexOfId`, which compares entry by entry.
  return list.indexOfId(id);
}

std::optional<std::size_t> indexOfFolder(const FolderList& list, std::string_view id) {
  return list.indexOfId(id);
}

}  // namespace veltra
