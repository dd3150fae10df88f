/*
 * Stores task copies in a hash map under each task's own id; rekey is built from take and keep, so
 * a copy is out of the map while its id changes.
 */
#include "documents/detached_task_registry.h"

#include "documents/utf8_text.h"

namespace veltra {

void DetachedTaskRegistry::keep(const Task& task) { tasks_.insert_or_assign(task.id, task); }

bool DetachedTaskRegistry::holds(std::string_view taskId) const {
  return tasks_.contains(std::string(taskId));
}

std::optional<Task> DetachedTaskRegistry::take(std::string_view taskId) {
  const auto it = tasks_.find(std::string(taskId));
  if (it == tasks_.end()) return std::nullopt;
  Task task = std::move(it->second);
  tasks_.erase(it);
  return task;
}

bool DetachedTaskRegistry::rekey(std::string_view fromId, const std::string& toId,
                                 const std::string& markId, std::string_view text) {
  const std::string_view trimmed = trimText(text);
  // Checked before take, since take removes the copy: a blank text or an empty new id must leave
  // the registry as it was.
  if (trimmed.empty() || toId.empty()) return false;
  std::optional<Task> task = take(fromId);
  if (!task) return false;
  task->id = toId;
  task->markId = markId;
  task->text = std::string(trimmed);
  keep(*task);
  return true;
}

}  // namespace veltra
