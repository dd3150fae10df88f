#pragma once

#include <optional>
#include <string>

#include "core/entities.h"

namespace veltra {

// Fields given to `updateTaskDetails` and `massUpdateTasks`; given ones
// replace the task's. `dueDate` holding nullopt clears the due date.
struct TaskPatch {
  std::optional<std::string> text;
  std::optional<TaskStatus> status;
  std::optional<TaskPriority> priority;
  std::optional<std::optional<Millis>> dueDate;
  std::optional<bool> dueHasTime;

  bool empty() const { return !text && !status && !priority && !dueDate && !dueHasTime; }
};

// The task with the patch applied at `now`: `updatedAt` = now; a status change
// stamps `completedAt` (now when done, null otherwise); no status change keeps it.
Task applyTaskPatch(const Task& task, const TaskPatch& patch, Millis now);

// True when both projects have the same kind, a missing kind counting as text.
bool sameProjectKind(const Project& a, const Project& b);

}  // namespace veltra
