#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/entities.h"
#include "core/store_state.h"

namespace veltra {

class DocumentIndexCache;

// One row of a cross-project view: a task with the project it belongs to.
struct ViewTask {
  TaskPtr task;
  ProjectPtr project;
  // The task's section heading; only filled while the setting showTaskContext is on.
  std::optional<std::string> context;

  const Task& get() const { return *task; }
  const std::string& projectId() const { return project->id; }
  const std::string& projectName() const { return project->name; }
};

// Every task of the projects, in project order and within a project in its
// stored task order. With `sections` (the setting showTaskContext on) each row
// carries the heading its document puts it under; null leaves `context` empty.
std::vector<ViewTask> gatherViewTasks(const ProjectList& projects, DocumentIndexCache* sections);

}  // namespace veltra
