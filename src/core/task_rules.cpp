/*
 * Computes a patched copy of a task, leaving the original untouched, and compares project kinds.
 */
#include "core/task_rules.h"

namespace veltra {

Task applyTaskPatch(const Task& task, const TaskPatch& patch, Millis now) {
  Task next = task;
  if (patch.text) next.text = *patch.text;
  if (patch.priority) next.priority = *patch.priority;
  // Only the outer optional is tested: an inner nullopt is copied too and clears the date.
  if (patch.dueDate) next.dueDate = *patch.dueDate;
  if (patch.dueHasTime) next.dueHasTime = *patch.dueHasTime;
  // Setting Done on a task already done is no change, so its first completion time survives.
  if (patch.status && *patch.status != task.status) {
    next.status = *patch.status;
    next.completedAt = next.status == TaskStatus::Done ? std::optional<Millis>(now) : std::nullopt;
  }
  next.updatedAt = now;
  return next;
}

bool sameProjectKind(const Project& a, const Project& b) {
  return a.effectiveKind() == b.effectiveKind();
}

}  // namespace veltra
