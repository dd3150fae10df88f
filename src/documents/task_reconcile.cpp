/*
 * Makes the store's tasks follow the marked spans of a document: one function settles which tasks
 * exist, the other what their texts are. Reconciling first moves tasks without spans into the
 * registry and deletes them, then looks at span ids the project did not have and restores or
 * reports them. That order lets a task cut and pasted under new ids leave and come back within one
 * call. Both functions answer nullopt before changing anything if the project is not found.
 */
#include "documents/task_reconcile.h"

#include <iostream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/project_store.h"
#include "documents/detached_task_registry.h"
#include "documents/utf8_text.h"

namespace veltra {
namespace {

bool countsAsSpan(const TaskSpan& span) { return !span.taskId.empty() && !span.markId.empty(); }

// Whether any project, live or trashed, holds a task with this id. Only asked
// for the rare span ids that are not tasks of the open project.
bool taskExistsAnywhere(const StoreState& state, const std::string& taskId) {
  for (const ProjectList* list : {state.projects.get(), state.trashedProjects.get()}) {
    if (list == nullptr) continue;
    for (const ProjectPtr& project : *list) {
      if (project->findTask(taskId)) return true;
    }
  }
  return false;
}

// The joined text of every span of each task, in document order.
std::unordered_map<std::string, std::string> spanTextsByTask(const std::vector<TaskSpan>& spans) {
  std::unordered_map<std::string, std::string> texts;
  for (const TaskSpan& span : spans) {
    if (countsAsSpan(span)) texts[span.taskId] += span.text;
  }
  return texts;
}

void logReconcile(const std::string& projectId, const ReconcileResult& result) {
  std::cerr << "[task-sync] project " << projectId << ": removed " << result.removed.size()
            << ", restored " << result.restored.size() << ", orphanMarksRemoved "
            << result.orphans.size() << "\n";
}

}  // namespace

std::optional<ReconcileResult> reconcileTasks(ProjectStore& store, DetachedTaskRegistry& registry,
                                              const std::string& projectId,
                                              const std::vector<TaskSpan>& spans) {
  const ProjectPtr project = store.state().findProject(projectId);
  if (!project) return std::nullopt;

  std::unordered_set<std::string> spanIds;
  for (const TaskSpan& span : spans) {
    if (countsAsSpan(span)) spanIds.insert(span.taskId);
  }

  ReconcileResult result;
  std::unordered_set<std::string> projectTaskIds;
  for (const TaskPtr& task : project->tasks) {
    projectTaskIds.insert(task->id);
    if (spanIds.contains(task->id)) continue;
    // The copy must be taken before the task is deleted, because a later span can only be restored
    // from what the registry holds.
    registry.keep(*task);
    result.removed.push_back(task->id);
  }
  // Deleting waits until the loop over `project->tasks` has ended, so the list is not changed
  // while it is being walked.
  for (const std::string& taskId : result.removed) store.deleteTask(projectId, taskId);

  std::unordered_map<std::string, std::string> texts;  // built when a paste needs it
  std::unordered_set<std::string> seen;
  for (const TaskSpan& span : spans) {
    if (!countsAsSpan(span) || projectTaskIds.contains(span.taskId)) continue;
    // A task may have several spans, for example when part of it is bold. Handling the first one
    // only keeps it from being restored or reported twice.
    if (!seen.insert(span.taskId).second) continue;
    const StoreState& state = store.state();
    // The id belongs to a task of another project, live or trashed. Restoring it here would give
    // two records the same id, so the span is reported instead.
    if (taskExistsAnywhere(state, span.taskId)) {
      result.orphans.push_back(span.taskId);
      continue;
    }
    // A copy kept under the span's own id wins. Otherwise the source must be gone from every
    // project, which tells a cut from a copy: when A is cut and pasted as B, the loop above has
    // already kept and deleted A, so its copy can become B. If A still exists, B ends as an
    // orphan.
    if (!registry.holds(span.taskId) && !span.pastedFromId.empty() &&
        !taskExistsAnywhere(state, span.pastedFromId)) {
      if (texts.empty()) texts = spanTextsByTask(spans);
      registry.rekey(span.pastedFromId, span.taskId, span.markId, texts[span.taskId]);
    }
    if (std::optional<Task> task = registry.take(span.taskId)) {
      store.restoreTask(projectId, *task);
      result.restored.push_back(span.taskId);
    } else {
      result.orphans.push_back(span.taskId);
    }
  }
  if (result.anything()) logReconcile(projectId, result);
  return result;
}

std::optional<std::vector<std::string>> syncTaskTexts(ProjectStore& store,
                                                      const std::string& projectId,
                                                      const std::vector<TaskSpan>& spans) {
  const ProjectPtr project = store.state().findProject(projectId);
  if (!project) return std::nullopt;
  const std::unordered_map<std::string, std::string> texts = spanTextsByTask(spans);
  std::vector<std::string> changed;
  for (const TaskPtr& task : project->tasks) {
    const auto it = texts.find(task->id);
    if (it == texts.end()) continue;
    const std::string_view text = trimText(it->second);
    // Skipping equal texts keeps the result to real changes and avoids needless store updates.
    if (text.empty() || text == task->text) continue;
    changed.push_back(task->id);
  }
  for (const std::string& taskId : changed) {
    TaskPatch patch;
    // Each id in `changed` was found in `texts` above, so `at` cannot throw here.
    patch.text = std::string(trimText(texts.at(taskId)));
    store.updateTaskDetails(projectId, taskId, patch);
  }
  return changed;
}

}  // namespace veltra
