#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entities.h"

namespace veltra {

// The workspace as one immutable value. Collections sit behind shared
// pointers and share their chunks with the previous state, so an operation
// copies only what it changes; observers tell what changed by comparing
// pointers (collections, then chunks, then entities).
struct StoreState {
  std::shared_ptr<const ProjectList> projects;         // live, in global order
  std::shared_ptr<const ProjectList> trashedProjects;  // each with deletedAt
  std::shared_ptr<const FolderList> folders;           // live, sibling order per parent
  std::shared_ptr<const FolderList> trashedFolders;
  WorkspaceSettings settings;
  std::int64_t remoteSyncTick = 0;  // only grows; open editors reload when it does
  bool hydrated = false;
  bool hydrationError = false;

  // Empty collections, default settings with `language`.
  static StoreState initial(std::string language);

  // Lookups by id (nullptr when absent). Long lists answer from a table of
  // ids built on first use (see ChunkedList::indexOfId).
  ProjectPtr findProject(std::string_view id) const;
  ProjectPtr findTrashedProject(std::string_view id) const;
  FolderPtr findFolder(std::string_view id) const;
  FolderPtr findTrashedFolder(std::string_view id) const;
  // The live project holding the task, or nullptr.
  ProjectPtr findProjectOfTask(std::string_view taskId) const;

  std::vector<std::string> liveProjectIds() const;
};

// Position of the entity with this id in the list.
template <typename List>
std::optional<std::size_t> indexOfId(const List& list, std::string_view id) {
  std::size_t index = 0;
  for (const auto& entry : list) {
    if (entry->id == id) return index;
    ++index;
  }
  return std::nullopt;
}
std::optional<std::size_t> indexOfProject(const ProjectList& list, std::string_view id);
std::optional<std::size_t> indexOfFolder(const FolderList& list, std::string_view id);

}  // namespace veltra
