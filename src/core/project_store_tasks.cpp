/*
 * Adds, edits, reorders, deletes and restores tasks of live projects. The work goes through
 * `editLiveProject`, which runs an edit on a copy and commits it only if the edit returns true;
 * single-task changes go through `editLiveTask` on top of it. The edit lambdas leave their result
 * in outer locals, and the background write is queued from those after the commit. Project
 * documents are not changed here, only the task lists.
 */
#include <iostream>
#include <unordered_map>
#include <unordered_set>

#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

TaskPtr makeTask(Task task) { return std::make_shared<const Task>(std::move(task)); }

}  // namespace

// Returns false, with the state unchanged, when the project is not live or `edit` refuses. `edit`
// runs at most once and before this returns, so callers can capture locals by reference.
bool ProjectStore::editLiveProject(const std::string& projectId,
                                   const std::function<bool(Project&)>& edit) {
  const auto index = indexOfProject(*state_->projects, projectId);
  if (!index) return false;
  // Committed projects are const and shared, so the edit works on a copy that is simply dropped on
  // refusal.
  Project project = *(*state_->projects)[*index];
  if (!edit(project)) return false;
  StoreState next = draft();
  next.projects = withReplaced(*next.projects, *index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  return true;
}

// An unknown project or task ends silently: no commit and no write. `label` only names the
// background job.
void ProjectStore::editLiveTask(const std::string& label, const std::string& projectId,
                                const std::string& taskId,
                                const std::function<void(Task&, Millis)>& change) {
  Task task;
  const bool changed = editLiveProject(projectId, [&](Project& project) {
    const auto taskIndex = project.findTask(taskId);
    if (!taskIndex) return false;
    const Millis time = now();
    task = *project.tasks[*taskIndex];
    change(task, time);
    // Set after `change`, so a change cannot leave an older `updatedAt` behind.
    task.updatedAt = time;
    // `makeTask` gets a copy; `task` itself stays intact for the write below.
    project.tasks[*taskIndex] = makeTask(task);
    project.updatedAt = time;
    return true;
  });
  if (!changed) return;
  persistence_.persistInBackground(
      label, [projectId, task](Repository& repository) { repository.upsertTask(projectId, task); });
}

// Returns `taskId` in every case, also when the project is missing or the id is taken, so the
// result does not tell whether a task was added.
std::string ProjectStore::addTask(const std::string& projectId, const std::string& taskId,
                                  const std::string& text, const std::string& markId) {
  Task task;
  const bool added = editLiveProject(projectId, [&](Project& project) {
    if (project.findTask(taskId)) {
      std::cerr << "[store] addTask: task already exists " << taskId << '\n';
      return false;
    }
    const Millis time = now();
    task.id = taskId;
    task.text = text;
    task.markId = markId;
    task.createdAt = time;
    task.updatedAt = time;
    project.tasks.push_back(makeTask(task));
    project.updatedAt = time;
    return true;
  });
  if (added) {
    persistence_.persistInBackground("addTask", [projectId, task](Repository& repository) {
      repository.upsertTask(projectId, task);
    });
  }
  return taskId;
}

void ProjectStore::toggleTask(const std::string& projectId, const std::string& taskId) {
  editLiveTask("toggleTask", projectId, taskId, [](Task& task, Millis time) {
    // Any status other than `Done` goes to `Done`. Toggling back always gives `NotStarted`; an
    // earlier in-between status is not remembered.
    if (task.status == TaskStatus::Done) {
      task.status = TaskStatus::NotStarted;
      task.completedAt.reset();
    } else {
      task.status = TaskStatus::Done;
      task.completedAt = time;
    }
  });
}

void ProjectStore::updateTaskDetails(const std::string& projectId, const std::string& taskId,
                                     const TaskPatch& patch) {
  editLiveTask("updateTaskDetails", projectId, taskId,
               [&](Task& task, Millis time) { task = applyTaskPatch(task, patch, time); });
}

void ProjectStore::massUpdateTasks(const std::string& projectId,
                                   const std::vector<std::string>& taskIds,
                                   const TaskPatch& patch) {
  if (taskIds.empty()) return;
  // A set makes repeated ids harmless and keeps the lookup cheap for each task of the project.
  const std::unordered_set<std::string> listed(taskIds.begin(), taskIds.end());
  std::vector<TaskPtr> changed;
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    const Millis time = now();
    for (auto& task : project.tasks) {
      if (!listed.contains(task->id)) continue;
      task = makeTask(applyTaskPatch(*task, patch, time));
      changed.push_back(task);
    }
    project.updatedAt = time;
    // When no id matches, the copy is discarded, including its new `updatedAt`, and nothing is
    // written.
    return !changed.empty();
  });
  if (!committed) return;
  persistence_.persistInBackground("massUpdateTasks", [projectId, changed](Repository& repository) {
    repository.upsertTasks(projectId, changed);
  });
}

// Unknown ids are skipped and repeated ones count once. With tasks A, B, C and the ids C, X, C, A,
// the listed part is C, A and the leftover B follows, giving C, A, B.
void ProjectStore::reorderTasks(const std::string& projectId,
                                const std::vector<std::string>& orderedIds) {
  std::vector<std::string> order;
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    std::unordered_map<std::string_view, TaskPtr> byId;
    for (const auto& task : project.tasks) byId.emplace(task->id, task);
    std::vector<TaskPtr> ordered;
    ordered.reserve(project.tasks.size());
    std::unordered_set<std::string_view> used;
    for (const auto& id : orderedIds) {
      const auto it = byId.find(id);
      // `insert` reports false for an id already used, which stops a task from being placed twice.
      // The stored view points into the task's own id, kept alive by `byId`.
      if (it != byId.end() && used.insert(it->first).second) ordered.push_back(it->second);
    }
    // Unlisted tasks follow the listed ones, where a reload would put them too.
    for (const auto& task : project.tasks) {
      if (!used.contains(task->id)) ordered.push_back(task);
    }
    order.reserve(ordered.size());
    // The write receives the complete resulting order, not the caller's possibly partial list.
    for (const auto& task : ordered) order.push_back(task->id);
    project.tasks = std::move(ordered);
    project.updatedAt = now();
    return true;
  });
  if (!committed) return;
  persistence_.persistInBackground("reorderTasks", [projectId, order](Repository& repository) {
    repository.reorderTasks(projectId, order);
  });
}

void ProjectStore::deleteTask(const std::string& projectId, const std::string& taskId) {
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    const auto taskIndex = project.findTask(taskId);
    if (!taskIndex) return false;
    project.tasks.erase(project.tasks.begin() + static_cast<std::ptrdiff_t>(*taskIndex));
    project.updatedAt = now();
    return true;
  });
  if (!committed) return;
  persistence_.persistInBackground(
      "deleteTask", [taskId](Repository& repository) { repository.deleteTask(taskId); });
}

// Puts a saved record back at the end of the list with a fresh `updatedAt` and its other fields as
// given. A task with the same id is replaced, not doubled: restoring b into a, b, c gives a, c, b.
void ProjectStore::restoreTask(const std::string& projectId, const Task& record) {
  Task task = record;
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    const Millis time = now();
    task.updatedAt = time;
    if (const auto existing = project.findTask(task.id)) {
      project.tasks.erase(project.tasks.begin() + static_cast<std::ptrdiff_t>(*existing));
    }
    project.tasks.push_back(makeTask(task));
    project.updatedAt = time;
    return true;
  });
  if (!committed) return;
  persistence_.persistInBackground("restoreTask", [projectId, task](Repository& repository) {
    repository.upsertTask(projectId, task);
  });
}

}  // namespace veltra
