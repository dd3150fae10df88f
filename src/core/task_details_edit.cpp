/*
 * Updates a task's record first and then carries its new text into the project's document,
 * skipping the second step when there is no text to carry.
 */
#include "core/task_details_edit.h"

#include "core/document_ops.h"
#include "core/project_store.h"

namespace veltra {

bool updateTaskDetailsAndSpan(ProjectStore& store, const std::string& projectId, const std::string& taskId,
                              const TaskPatch& patch) {
  store.updateTaskDetails(projectId, taskId, patch);
  if (!patch.text || patch.text->empty()) return false;
  // Looked up after the update, so that `task.text` below is the stored text and not the one
  // before the patch.
  const ProjectPtr project = store.state().findProject(projectId);
  if (!project) return false;
  const auto index = project->findTask(taskId);
  if (!index) return false;
  const Task& task = *project->tasks[*index];
  const nlohmann::json content = project->content.parse();
  // The text as the record keeps it.
  const nlohmann::json changed = replaceTaskText(content, task.id, task.markId, task.text);
  // An unchanged document is not written back, which spares the store a content update.
  if (changed == content) return false;
  store.updateProjectContent(projectId, JsonText::fromJson(changed));
  return true;
}

}  // namespace veltra
