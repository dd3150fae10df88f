/*
 * Builds the projects, folders and tasks that the view tests query, and turns the resulting rows
 * back into plain lists of ids. A test writes its data as spec values; makeProject copies them
 * into a constant shared record and has makeTask do the same for each task, in the given order.
 * The time constants and the instant parser supply due dates, and the short enum names keep the
 * tables narrow.
 */
#pragma once

// Small workspaces for the view queries: projects built as values, tasks
// given by the fields a case cares about.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../document_builders.h"
#include "core/calendar.h"
#include "core/entities.h"
#include "views/view_task.h"

namespace veltra::test {

// Tests fill the fields by position, so their order is part of the contract: a new field belongs
// at the end, with a default.
struct TaskSpec {
  std::string id;
  TaskStatus status = TaskStatus::NotStarted;
  TaskPriority priority = TaskPriority::Medium;
  std::optional<Millis> due = std::nullopt;
  Millis createdAt = 0;
  std::string text = "";
  std::optional<Millis> completedAt = std::nullopt;
};

inline TaskPtr makeTask(const TaskSpec& spec) {
  Task task;
  task.id = spec.id;
  // An empty text is replaced by the id, so a search test must allow for ids being searchable.
  task.text = spec.text.empty() ? spec.id : spec.text;
  task.status = spec.status;
  task.priority = spec.priority;
  task.dueDate = spec.due;
  task.createdAt = spec.createdAt;
  task.completedAt = spec.completedAt;
  return std::make_shared<const Task>(std::move(task));
}

// Also filled by position. Without deletedAt the project is live, and a dateKey makes it a daily
// note.
struct ProjectSpec {
  std::string id;
  std::string name = "";
  std::optional<std::string> folderId = std::nullopt;
  std::optional<std::string> dateKey = std::nullopt;
  Millis updatedAt = 0;
  std::optional<Millis> deletedAt = std::nullopt;
};

inline ProjectPtr makeProject(const ProjectSpec& spec, const std::vector<TaskSpec>& tasks = {}) {
  Project project;
  project.id = spec.id;
  project.name = spec.name.empty() ? spec.id : spec.name;
  project.folderId = spec.folderId;
  project.dateKey = spec.dateKey;
  project.updatedAt = spec.updatedAt;
  project.deletedAt = spec.deletedAt;
  for (const TaskSpec& task : tasks) project.tasks.push_back(makeTask(task));
  return std::make_shared<const Project>(std::move(project));
}

// The project "doc": a level-2 heading "Plan", then a paragraph whose text
// carries task t1's mark; its task records are `tasks`.
inline Project projectWithTaskUnderHeading(const std::vector<TaskSpec>& tasks) {
  using nlohmann::json;
  Project project;
  project.id = "doc";
  // The content is stored as serialized JSON text, not as a tree.
  project.content = JsonText(doc(json::array({
      node("heading", json::array({text("Plan")}), {{"level", 2}}),
      paragraph(json::array({text("Write", json::array({mark("taskHighlight", {{"taskId", "t1"}})}))})),
  })).dump());
  for (const TaskSpec& task : tasks) project.tasks.push_back(makeTask(task));
  return project;
}

inline FolderPtr makeFolder(const std::string& id, std::optional<std::string> parentId = std::nullopt,
                            std::optional<Millis> deletedAt = std::nullopt) {
  Folder folder;
  folder.id = id;
  folder.name = id;
  folder.parentId = std::move(parentId);
  folder.deletedAt = deletedAt;
  return std::make_shared<const Folder>(std::move(folder));
}

// Keeps the row order, so comparing the result checks the sorting as well as the selection.
inline std::vector<std::string> idsOf(const std::vector<ViewTask>& rows) {
  std::vector<std::string> ids;
  for (const ViewTask& row : rows) ids.push_back(row.get().id);
  return ids;
}

// An instant given as an ISO 8601 text ("2025-03-05T10:00:00Z").
inline Millis at(const std::string& iso) {
  // The text must be a valid date: std::get throws if parsing gave another result. UTC is only the
  // zone handed to the parser; the texts used here end in Z.
  return *std::get<DueDateValue>(parseDueDateInput(nlohmann::json(iso), "UTC")).dueDate;
}

inline constexpr Millis kMinuteMs = 60'000;
inline constexpr Millis kHourMs = 60 * kMinuteMs;
// A fixed 24 hours, which differs from a calendar day when the clocks change.
inline constexpr Millis kDayMs = 24 * kHourMs;

// Short names for the table-like fixtures.
using Ids = std::vector<std::string>;
inline constexpr auto NS = TaskStatus::NotStarted;
inline constexpr auto IP = TaskStatus::InProgress;
inline constexpr auto DONE = TaskStatus::Done;
inline constexpr auto HIGH = TaskPriority::High;
inline constexpr auto MED = TaskPriority::Medium;
inline constexpr auto LOW = TaskPriority::Low;

}  // namespace veltra::test
