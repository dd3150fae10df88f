#pragma once

#include <vector>

#include "views/view_task.h"

namespace veltra {

inline constexpr Millis kDecomposeSoonMs = 48LL * 60 * 60 * 1000;

// The tasks worth breaking down: overdue (not done, due before now) and soon
// (not done, due within the next 48 hours, both ends included), each by due
// date ascending with ties in incoming order.
struct DecomposeBuckets {
  std::vector<ViewTask> overdue;
  std::vector<ViewTask> soon;
};
DecomposeBuckets decomposeBuckets(const std::vector<ViewTask>& rows, Millis now);

// How many tasks of the projects decomposeBuckets would list.
std::size_t decomposeCount(const ProjectList& projects, Millis now);

}  // namespace veltra
