#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/entities.h"
#include "core/store_state.h"

namespace veltra {

class DocumentIndexCache;
struct DocumentIndex;

// One row of a cross-project view: a task with the project it belongs to.
// Borrows both from the project list it was gathered from (and the heading
// from its GatheredTasks), so it is three pointers: views copy, filter and
// sort tens of thousands of rows per request.
struct ViewTask {
  const Task* task = nullptr;
  const Project* project = nullptr;
  // The task's section heading; only set while the setting showTaskContext is on.
  const std::string* context = nullptr;

  const Task& get() const { return *task; }
  const std::string& projectId() const { return project->id; }
  const std::string& projectName() const { return project->name; }
};

// The rows of a gathering, valid while the project list they came from lives.
struct GatheredTasks {
  std::vector<ViewTask> rows;
  // The document indexes the rows' headings point into.
  std::vector<std::shared_ptr<const DocumentIndex>> sections;
};

// Every task of the projects, in project order and within a project in its
// stored task order. With `sections` (the setting showTaskContext on) each row
// carries the heading its document puts it under; null leaves `context` empty.
GatheredTasks gatherViewTasks(const ProjectList& projects, DocumentIndexCache* sections);
// The rows would outlive a temporary list.
GatheredTasks gatherViewTasks(ProjectList&& projects, DocumentIndexCache* sections) = delete;

}  // namespace veltra
