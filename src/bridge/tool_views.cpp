/*
 * Builds the JSON objects in which the tools show projects, tasks and deletions. Ordered JSON
 * keeps the keys in the order they are assigned, so moving a line changes the output.
 */
#include "bridge/tool_views.h"

#include "core/calendar.h"

namespace veltra {

nlohmann::ordered_json projectSummary(const Project& project) {
  nlohmann::ordered_json summary;
  summary["id"] = project.id;
  summary["name"] = project.name;
  // A project outside any folder gets null, so the key is still there to read.
  summary["folderId"] = project.folderId ? nlohmann::ordered_json(*project.folderId) : nullptr;
  summary["kind"] = std::string(toString(project.effectiveKind()));
  summary["taskCount"] = project.tasks.size();
  summary["createdAt"] = project.createdAt;
  summary["updatedAt"] = project.updatedAt;
  return summary;
}

// The project id comes from the caller, which found the task through its project. An unfinished
// task without a completion time shows null there.
nlohmann::ordered_json taskView(const Task& task, const std::string& projectId,
                                const std::string& zone) {
  nlohmann::ordered_json view;
  view["id"] = task.id;
  view["projectId"] = projectId;
  view["text"] = task.text;
  view["status"] = std::string(toString(task.status));
  view["priority"] = std::string(toString(task.priority));
  view["dueDate"] = formatDueDateOutput(task.dueDate, task.hasExactTime(), zone);
  view["completedAt"] =
      task.completedAt ? nlohmann::ordered_json(isoInstantUtc(*task.completedAt)) : nullptr;
  return view;
}

nlohmann::ordered_json deletionResult(const std::string& id) {
  nlohmann::ordered_json result;
  result["id"] = id;
  result["deleted"] = true;
  return result;
}

}  // namespace veltra
