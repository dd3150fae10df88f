#include <iostream>
#include <unordered_map>
#include <unordered_set>

#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

TaskPtr makeTask(Task task) { return std::make_shared<const Task>(std::move(task)); }

// The live project with this id, copied for changing, and its position.
std::optional<std::pair<std::size_t, Project>> liveProjectCopy(const StoreState& state,
                                                               const std::string& projectId) {
  const auto index = indexOfProject(*state.projects, projectId);
  if (!index) return std::nullopt;
  return std::make_pair(*index, *(*state.projects)[*index]);
}

}  // namespace

std::string ProjectStore::addTask(const std::string& projectId, const std::string& taskId,
                                  const std::string& text, const std::string& markId) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return taskId;
  auto& [index, project] = *found;
  if (project.findTask(taskId)) {
    std::cerr << "[store] addTask: task already exists " << taskId << '\n';
    return taskId;
  }
  const Millis time = now();
  Task task;
  task.id = taskId;
  task.text = text;
  task.markId = markId;
  task.createdAt = time;
  task.updatedAt = time;
  project.tasks.push_back(makeTask(task));
  project.updatedAt = time;

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("addTask", [projectId, task](Repository& repository) {
    repository.upsertTask(projectId, task);
  });
  return taskId;
}

void ProjectStore::toggleTask(const std::string& projectId, const std::string& taskId) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  const auto taskIndex = project.findTask(taskId);
  if (!taskIndex) return;
  const Millis time = now();
  Task task = *project.tasks[*taskIndex];
  if (task.status == TaskStatus::Done) {
    task.status = TaskStatus::NotStarted;
    task.completedAt.reset();
  } else {
    task.status = TaskStatus::Done;
    task.completedAt = time;
  }
  task.updatedAt = time;
  project.tasks[*taskIndex] = makeTask(task);
  project.updatedAt = time;

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("toggleTask", [projectId, task](Repository& repository) {
    repository.upsertTask(projectId, task);
  });
}

void ProjectStore::updateTaskDetails(const std::string& projectId, const std::string& taskId,
                                     const TaskPatch& patch) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  const auto taskIndex = project.findTask(taskId);
  if (!taskIndex) return;
  const Millis time = now();
  const Task task = applyTaskPatch(*project.tasks[*taskIndex], patch, time);
  project.tasks[*taskIndex] = makeTask(task);
  project.updatedAt = time;

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("updateTaskDetails", [projectId, task](Repository& repository) {
    repository.upsertTask(projectId, task);
  });
}

void ProjectStore::massUpdateTasks(const std::string& projectId,
                                   const std::vector<std::string>& taskIds,
                                   const TaskPatch& patch) {
  if (taskIds.empty()) return;
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  const std::unordered_set<std::string> listed(taskIds.begin(), taskIds.end());
  const Millis time = now();
  std::vector<TaskPtr> changed;
  for (auto& task : project.tasks) {
    if (!listed.contains(task->id)) continue;
    task = makeTask(applyTaskPatch(*task, patch, time));
    changed.push_back(task);
  }
  if (changed.empty()) return;
  project.updatedAt = time;

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("massUpdateTasks", [projectId, changed](Repository& repository) {
    repository.upsertTasks(projectId, changed);
  });
}

void ProjectStore::reorderTasks(const std::string& projectId,
                                const std::vector<std::string>& orderedIds) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  std::unordered_map<std::string_view, TaskPtr> byId;
  for (const auto& task : project.tasks) byId.emplace(task->id, task);
  std::vector<TaskPtr> ordered;
  ordered.reserve(project.tasks.size());
  std::unordered_set<std::string_view> used;
  for (const auto& id : orderedIds) {
    const auto it = byId.find(id);
    if (it != byId.end() && used.insert(it->first).second) ordered.push_back(it->second);
  }
  // Unlisted tasks follow the listed ones, where a reload would put them too.
  for (const auto& task : project.tasks) {
    if (!used.contains(task->id)) ordered.push_back(task);
  }
  std::vector<std::string> order;
  order.reserve(ordered.size());
  for (const auto& task : ordered) order.push_back(task->id);
  project.tasks = std::move(ordered);
  project.updatedAt = now();

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("reorderTasks", [projectId, order](Repository& repository) {
    repository.reorderTasks(projectId, order);
  });
}

void ProjectStore::deleteTask(const std::string& projectId, const std::string& taskId) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  const auto taskIndex = project.findTask(taskId);
  if (!taskIndex) return;
  project.tasks.erase(project.tasks.begin() + static_cast<std::ptrdiff_t>(*taskIndex));
  project.updatedAt = now();

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground(
      "deleteTask", [taskId](Repository& repository) { repository.deleteTask(taskId); });
}

void ProjectStore::restoreTask(const std::string& projectId, const Task& record) {
  auto found = liveProjectCopy(*state_, projectId);
  if (!found) return;
  auto& [index, project] = *found;
  const Millis time = now();
  Task task = record;
  task.updatedAt = time;
  if (const auto existing = project.findTask(task.id)) {
    project.tasks.erase(project.tasks.begin() + static_cast<std::ptrdiff_t>(*existing));
  }
  project.tasks.push_back(makeTask(task));
  project.updatedAt = time;

  StoreState next = draft();
  next.projects = withReplaced(*next.projects, index,
                               ProjectPtr(std::make_shared<const Project>(std::move(project))));
  commit(std::move(next));
  persistence_.persistInBackground("restoreTask", [projectId, task](Repository& repository) {
    repository.upsertTask(projectId, task);
  });
}

}  // namespace veltra
