/*
 * Carries out the assistant's task tools: listing, creating, updating and deleting. Creating and
 * updating first turn the arguments into a TaskPatch, so a bad due date or an empty text is
 * refused before the store is touched. A new task lives in two places, the project's document and
 * its task list, tied together by a shared task id and mark id. Both then look the task up again
 * and show it in the workspace's time zone.
 */
#include <variant>

#include "bridge/tool_args.h"
#include "bridge/tool_handlers.h"
#include "bridge/tool_result.h"
#include "bridge/tool_views.h"
#include "core/calendar.h"
#include "core/document_ops.h"
#include "core/project_store.h"
#include "core/task_details_edit.h"

namespace veltra {

namespace {

// The status, priority and due-date members of a task patch from the
// arguments; the due date is parsed before anything changes.
TaskPatch detailsPatch(const nlohmann::json& args, const std::string& zone) {
  TaskPatch patch;
  if (const auto status = optionalStringArg(args, "status")) patch.status = parseTaskStatus(*status);
  if (const auto priority = optionalStringArg(args, "priority")) {
    patch.priority = parseTaskPriority(*priority);
  }
  if (hasArg(args, "dueDate")) {
    // The raw JSON value goes to the parser, which returns either an error text or a parsed value;
    // the text becomes the refusal.
    auto parsed = parseDueDateInput(args.at("dueDate"), zone);
    if (const auto* error = std::get_if<std::string>(&parsed)) throw ToolError(*error);
    const auto& due = std::get<DueDateValue>(parsed);
    // The date and its time flag are set together, so a patch with a new date cannot keep the old
    // flag.
    patch.dueDate = due.dueDate;
    patch.dueHasTime = due.dueHasTime;
  }
  return patch;
}

// The text without spaces at its ends, as the task panel's edit stores it.
std::string trimmedTaskText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  // Text made only of spaces has no first character to keep, and substr would throw on npos.
  if (first == std::string::npos) return {};
  // For two spaces, "buy milk" and one space, first is 2 and last is 9, so 9 - 2 + 1 = 8
  // characters are kept.
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

nlohmann::ordered_json ToolHandlers::listTasks(const nlohmann::json& args) {
  const std::string zone = workspaceZone();
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  const auto addTasksOf = [&](const Project& project) {
    for (const auto& task : project.tasks) list.push_back(taskView(*task, project.id, zone));
  };
  const std::string projectId = stringArg(args, "projectId");
  // An empty project id selects the tasks of all projects in the state; an unknown one is refused
  // by findProject.
  if (!projectId.empty()) {
    addTasksOf(*findProject(projectId));
  } else {
    for (const auto& project : *store_.state().projects) addTasksOf(*project);
  }
  return list;
}

nlohmann::ordered_json ToolHandlers::createTask(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  const std::string text = stringArg(args, "text");
  // A task is bound to a span of its text; an empty span cannot exist.
  if (text.empty()) throw ToolError("field text must not be empty");
  const std::string zone = workspaceZone();
  const TaskPatch patch = detailsPatch(args, zone);

  // Both ids are made up front because the marked text and the task record must carry the same
  // pair.
  const std::string taskId = makeId_(kDefaultIdLength);
  const std::string markId = makeId_(kDefaultIdLength);
  const nlohmann::json paragraphContent =
      nlohmann::json::array({markedTextNode(text, taskId, markId)});
  store_.updateProjectContent(project->id,
                              JsonText::fromJson(appendParagraph(project->content.parse(),
                                                                 paragraphContent)));
  store_.addTask(project->id, taskId, text, markId);
  // Status, priority and due date are not part of addTask, so they follow as a patch once the task
  // exists, and only if some were given.
  if (!patch.empty()) store_.updateTaskDetails(project->id, taskId, patch);
  refresh(project->id);
  const auto current = findProject(project->id);
  return taskView(*findTask(*current, taskId), current->id, zone);
}

nlohmann::ordered_json ToolHandlers::updateTask(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  const auto task = findTask(*project, stringArg(args, "taskId"));
  const std::string zone = workspaceZone();
  TaskPatch patch = detailsPatch(args, zone);
  if (const auto text = optionalStringArg(args, "text")) {
    patch.text = trimmedTaskText(*text);
    // Tested after trimming, so text of spaces alone is refused too.
    if (patch.text->empty()) throw ToolError("field text must not be empty");
  }
  // The editor is asked to reload only when the helper returns true.
  if (updateTaskDetailsAndSpan(store_, project->id, task->id, patch)) refresh(project->id);
  const auto current = findProject(project->id);
  return taskView(*findTask(*current, task->id), current->id, zone);
}

nlohmann::ordered_json ToolHandlers::softDeleteTask(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  const auto task = findTask(*project, stringArg(args, "taskId"));
  store_.deleteTask(project->id, task->id);
  return deletionResult(task->id);
}

}  // namespace veltra
