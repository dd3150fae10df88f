#pragma once

#include <cstdint>
#include <vector>

#include "core/entities.h"
#include "core/store_state.h"

namespace veltra {

// What a trashed folder holds in the trash: its trashed descendant folders and
// the trashed projects filed in it or in one of them.
struct TrashContents {
  std::int64_t projects = 0;
  std::int64_t subfolders = 0;
  std::int64_t total() const { return projects + subfolders; }
};

// One row of the trash view, in drawing order.
struct TrashRow {
  ProjectPtr project;  // set for a project row
  FolderPtr folder;    // set for a folder row
  int depth = 0;       // nesting under trashed folders
  Millis deletedAt = 0;
  TrashContents contents;  // folders only
};

// The trash as it is drawn: items whose parent is not trashed at the top,
// newest deletion first (folders before projects on equal times); under a
// folder its trashed subfolders (each with its subtree), then its trashed
// projects, each group newest first. A missing deletedAt counts as 0.
std::vector<TrashRow> trashRows(const ProjectList& trashedProjects, const FolderList& trashedFolders);

TrashContents trashFolderContents(const std::string& folderId, const ProjectList& trashedProjects,
                                  const FolderList& trashedFolders);

}  // namespace veltra
