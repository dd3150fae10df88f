/*
 * Keeps one flat entry vector for the current project and folder lists, and remembers which slice
 * of it belongs to which project. On a change of lists a new vector is assembled from moved slices
 * and freshly made entries, then swapped in whole.
 */
#include "documents/search_entry_cache.h"

#include <iterator>
#include <unordered_set>

namespace veltra {

const std::vector<SearchEntry>& SearchEntryCache::entriesFor(const StoreState& state) {
  // Compares pointers, not contents. Holding the old lists as shared pointers keeps their
  // addresses from being reused by new ones.
  if (!built_ || state.projects != projects_ || state.folders != folders_) rebuild(state);
  return entries_;
}

void SearchEntryCache::rebuild(const StoreState& state) {
  static const ProjectList kNoProjects;
  static const FolderList kNoFolders;
  // A null list counts as empty.
  const ProjectList& projects = state.projects ? *state.projects : kNoProjects;
  const FolderList& folders = state.folders ? *state.folders : kNoFolders;

  std::vector<SearchEntry> entries;
  entries.reserve(entries_.size());
  std::unordered_map<std::string, ProjectSlice> slices;
  slices.reserve(projects.size());
  for (const ProjectPtr& project : projects) {
    const std::size_t begin = entries.size();
    const auto previous = slices_.find(project->id);
    if (previous != slices_.end() && previous->second.project == project) {
      // The same value as last time: its entries move over unchanged.
      const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(previous->second.begin);
      const auto last = entries_.begin() + static_cast<std::ptrdiff_t>(previous->second.end);
      entries.insert(entries.end(), std::make_move_iterator(first), std::make_move_iterator(last));
      slices_.erase(previous);  // a duplicate id must not take the moved-from entries
    } else {
      appendProjectSearchEntries(*project, *indexes_.indexFor(project->id, project->content), entries);
    }
    slices[project->id] = ProjectSlice{project, begin, entries.size()};
  }
  for (const FolderPtr& folder : folders) appendFolderSearchEntry(*folder, entries);

  std::unordered_set<std::string> liveIds;
  liveIds.reserve(slices.size());
  for (const auto& [id, slice] : slices) liveIds.insert(id);
  // Drops cached indexes of projects that are gone, which would otherwise pile up.
  indexes_.retainOnly(liveIds);

  // Replaced last, because the loop above still reads the old slices and entries.
  entries_ = std::move(entries);
  slices_ = std::move(slices);
  projects_ = state.projects;
  folders_ = state.folders;
  built_ = true;
  // SearchSession compares this count to learn that its stored match indices no longer apply.
  ++buildCount_;
}

}  // namespace veltra
