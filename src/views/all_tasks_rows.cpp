/*
 * Filters the gathered tasks, then sorts or groups them for the chosen layout, and caches the
 * results of recent view states. The cache gathers again only when the project list or the use of
 * headings changes. It reduces each state to the fields its layout reads, looks that up, and
 * computes the rows on a miss.
 */
#include "views/all_tasks_rows.h"

#include <algorithm>

#include "documents/text_collation.h"

namespace veltra {
namespace {

// Clears what the layout does not read, so that it cannot tell two requests apart.
AllTasksViewState withoutUnread(AllTasksViewState state) {
  const bool grouped = state.layout == AllTasksLayout::Kanban || state.layout == AllTasksLayout::Timeline ||
                       state.layout == AllTasksLayout::DueBuckets;
  if (grouped) {
    state.filters.sort = {};
    state.language.clear();
  }
  if (state.layout != AllTasksLayout::Kanban) state.droppedOnDone.clear();
  if (state.layout != AllTasksLayout::Table) state.tableSort = {};
  if (state.layout != AllTasksLayout::Timeline && state.layout != AllTasksLayout::DueBuckets) {
    state.todayKey.clear();
    state.zone.clear();
  }
  return state;
}

}  // namespace

AllTasksRows allTasksRows(const std::vector<ViewTask>& gathered, const AllTasksViewState& state) {
  AllTasksRows out;
  out.total = gathered.size();
  std::vector<ViewTask> rows = filterViewTasks(gathered, state.filters, state.departing);
  out.filtered = rows.size();
  switch (state.layout) {
    case AllTasksLayout::Kanban: out.kanban = kanbanColumns(rows, state.droppedOnDone); break;
    case AllTasksLayout::Timeline: out.timeline = timelineColumns(rows, state.todayKey, state.zone); break;
    case AllTasksLayout::DueBuckets: out.buckets = dueBucketGroups(rows, state.todayKey, state.zone); break;
    case AllTasksLayout::Table:
    case AllTasksLayout::List: {
      const LocaleCollator collator(state.language.empty() ? "en" : state.language);
      sortViewTasks(rows, state.filters.sort, collator);
      if (state.layout == AllTasksLayout::Table) {
        // The column order is applied on top of the view's own sort, which is why the Table key
        // keeps both.
        sortForTable(rows, state.tableSort.field, state.tableSort.ascending, collator);
      }
      out.rows = std::move(rows);
      break;
    }
  }
  return out;
}

const AllTasksRows& AllTasksRowsCache::rowsFor(const std::shared_ptr<const ProjectList>& projects,
                                               const AllTasksViewState& state, DocumentIndexCache& sections) {
  if (!gatheredOnce_ || projects != projects_ || state.withContext != withContext_) {
    // The kept rows came from the previous gathering, so they go with it. Switching withContext
    // back and forth therefore also empties the cache.
    kept_.clear();
    projects_ = projects;
    withContext_ = state.withContext;
    gatheredOnce_ = true;
    gathered_ = projects ? gatherViewTasks(*projects, state.withContext ? &sections : nullptr) : GatheredTasks{};
  }
  AllTasksViewState key = withoutUnread(state);
  const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == key; });
  if (found != kept_.end()) {
    // Moves the hit to the front and keeps the others in order: with A, B, C, D kept, a hit on C
    // gives C, A, B, D.
    if (found != kept_.begin()) std::rotate(kept_.begin(), found, std::next(found));
    return kept_.front().second;
  }
  // Computed from the reduced key rather than `state`, so the rows depend on nothing the lookup
  // does not compare.
  AllTasksRows rows = allTasksRows(gathered_.rows, key);
  kept_.emplace_front(std::move(key), std::move(rows));
  // A fifth state pushes out the least recently used one.
  if (kept_.size() > kKeptStates) kept_.pop_back();
  return kept_.front().second;
}

}  // namespace veltra
