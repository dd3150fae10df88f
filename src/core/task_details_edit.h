#pragma once

#include <string>

#include "core/task_rules.h"

namespace veltra {

class ProjectStore;

// Applies `patch` to the task; a new text also replaces the text of the
// task's span in its project's document, so that the editor (whose spans
// decide task texts) shows it instead of putting the old text back. Unknown
// ids change nothing, as in ProjectStore::updateTaskDetails. True when the
// document changed.
bool updateTaskDetailsAndSpan(ProjectStore& store, const std::string& projectId, const std::string& taskId,
                              const TaskPatch& patch);

}  // namespace veltra
