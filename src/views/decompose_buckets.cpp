/*
 * Picks out unfinished tasks that are late or due shortly, as two sorted lists or as a bare count.
 * Both results go through one classification of a task against now, so the count equals the
 * combined length of the lists when they cover the same tasks and moment.
 */
#include "views/decompose_buckets.h"

#include <algorithm>

namespace veltra {
namespace {

enum class Urgency { None, Overdue, Soon };

Urgency urgencyOf(const Task& task, Millis now) {
  if (task.status == TaskStatus::Done || !task.dueDate) return Urgency::None;
  // Due exactly now gives 0, which is soon rather than overdue; exactly 48 hours ahead is still
  // soon.
  const Millis ahead = *task.dueDate - now;
  if (ahead < 0) return Urgency::Overdue;
  return ahead <= kDecomposeSoonMs ? Urgency::Soon : Urgency::None;
}

// Requires a due date on each row, since the comparison dereferences it. Both buckets meet this
// because urgencyOf returns None for undated tasks.
void byDueDate(std::vector<ViewTask>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ViewTask& a, const ViewTask& b) { return *a.get().dueDate < *b.get().dueDate; });
}

}  // namespace

DecomposeBuckets decomposeBuckets(const std::vector<ViewTask>& rows, Millis now) {
  DecomposeBuckets buckets;
  for (const ViewTask& row : rows) {
    switch (urgencyOf(row.get(), now)) {
      case Urgency::Overdue: buckets.overdue.push_back(row); break;
      case Urgency::Soon: buckets.soon.push_back(row); break;
      case Urgency::None: break;
    }
  }
  byDueDate(buckets.overdue);
  byDueDate(buckets.soon);
  return buckets;
}

std::size_t decomposeCount(const ProjectList& projects, Millis now) {
  std::size_t count = 0;
  for (const ProjectPtr& project : projects) {
    for (const TaskPtr& task : project->tasks) count += urgencyOf(*task, now) != Urgency::None ? 1 : 0;
  }
  return count;
}

}  // namespace veltra
