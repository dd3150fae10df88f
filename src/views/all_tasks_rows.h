#pragma once

// All Tasks' rows for one view state, kept per version of the workspace so
// that a request which only moves the window (scrolling, the focus position)
// slices what an earlier request filtered and sorted or grouped.

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "views/due_labels.h"
#include "views/task_filters.h"
#include "views/view_modes.h"
#include "views/view_task.h"

namespace veltra {

// How the view arranges its rows: one sorted list (the list modes, cards and
// focus), the table, or groups.
enum class AllTasksLayout { List, Table, Kanban, Timeline, DueBuckets };

struct TableSort {
  TableField field = TableField::Priority;
  bool ascending = true;
  friend bool operator==(const TableSort&, const TableSort&) = default;
};

// Everything besides the workspace that decides which rows All Tasks shows
// and in which order. The window (offset, limit, focus position) is not part
// of it; what a layout does not read is ignored.
struct AllTasksViewState {
  AllTasksLayout layout = AllTasksLayout::List;
  AllTasksFilters filters;
  std::unordered_set<std::string> departing;
  std::unordered_map<std::string, TaskStatus> droppedOnDone;  // kanban
  TableSort tableSort;                                        // table
  std::string todayKey;                                       // timeline and due buckets
  std::string zone;                                           // timeline and due buckets
  std::string language;                                       // collation of names and texts
  bool withContext = false;                                   // rows carry their section heading
  friend bool operator==(const AllTasksViewState&, const AllTasksViewState&) = default;
};

// The rows of one view state; which member is filled depends on the layout.
struct AllTasksRows {
  std::size_t total = 0;       // tasks of the live projects
  std::size_t filtered = 0;    // tasks the filters keep
  std::vector<ViewTask> rows;  // list and table, sorted
  std::array<std::vector<ViewTask>, 3> kanban;
  TimelineColumns timeline;
  std::vector<std::pair<DueBucket, std::vector<ViewTask>>> buckets;
};

// The rows computed afresh from gathered tasks.
AllTasksRows allTasksRows(const std::vector<ViewTask>& gathered, const AllTasksViewState& state);

// Keeps the gathered tasks of one version of the live project list and the
// rows of the last few view states over it. The store never changes a list in
// place (a change makes a new one), so a different list pointer is a
// different workspace and drops everything kept. Holding the list keeps the
// tasks the rows point at alive. Lives on the engine thread.
class AllTasksRowsCache {
 public:
  // The rows of `state` over `projects` (null: none); `sections` supplies the
  // headings when state.withContext. Valid until the next call.
  const AllTasksRows& rowsFor(const std::shared_ptr<const ProjectList>& projects, const AllTasksViewState& state,
                              DocumentIndexCache& sections);

 private:
  // Views open at once (windows, a mode switched back and forth) each keep theirs.
  static constexpr std::size_t kKeptStates = 4;

  std::shared_ptr<const ProjectList> projects_;
  bool withContext_ = false;
  bool gatheredOnce_ = false;
  GatheredTasks gathered_;
  std::deque<std::pair<AllTasksViewState, AllTasksRows>> kept_;  // most recently used first
};

}  // namespace veltra
