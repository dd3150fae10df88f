// The colours every surface draws tasks in, as one table: the workspace's
// effective status, priority and overdue colours, the status colours of each
// project that sets its own, and the built-in colours (the editor tints its
// task marks only for a colour the user chose). The page looks colours up
// here instead of deciding which setting wins.
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/view_pages.h"
#include "views/task_colors.h"

namespace veltra {
namespace {

constexpr TaskStatus kStatuses[] = {TaskStatus::NotStarted, TaskStatus::InProgress, TaskStatus::Done};
constexpr TaskPriority kPriorities[] = {TaskPriority::Low, TaskPriority::Medium, TaskPriority::High};

nlohmann::json statusTable(const nlohmann::json& colors, const std::optional<StatusColors>& projectColors) {
  nlohmann::json table = nlohmann::json::object();
  for (const TaskStatus status : kStatuses) {
    table[std::string(toString(status))] = effectiveStatusColor(colors, projectColors, status);
  }
  return table;
}

bool setsOwnColor(const std::optional<StatusColors>& projectColors) {
  if (!projectColors) return false;
  for (const auto& [status, color] : *projectColors) {
    if (!color.empty()) return true;
  }
  return false;
}

nlohmann::json priorityTable(const nlohmann::json& colors) {
  nlohmann::json table = nlohmann::json::object();
  for (const TaskPriority level : kPriorities) table[std::string(toString(level))] = effectivePriorityColor(colors, level);
  return table;
}

nlohmann::json taskColorTable(const StoreState& state) {
  const nlohmann::json& colors = state.settings.colors;
  nlohmann::json projects = nlohmann::json::object();
  if (state.projects) {
    for (const ProjectPtr& project : *state.projects) {
      if (setsOwnColor(project->statusColors)) projects[project->id] = statusTable(colors, project->statusColors);
    }
  }
  // With no colour chosen every lookup gives the built-in one.
  const nlohmann::json none = nlohmann::json::object();
  return {{"status", statusTable(colors, std::nullopt)},
          {"priority", priorityTable(colors)},
          {"overdue", effectiveOverdueColor(colors)},
          {"projects", std::move(projects)},
          {"builtIn",
           {{"status", statusTable(none, std::nullopt)},
            {"priority", priorityTable(none)},
            {"overdue", builtInOverdueColor()}}}};
}

}  // namespace

void registerTaskColorOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  table.add("query.taskColors", [&store](const OpArgs&) -> nlohmann::json { return taskColorTable(store.state()); });
}

}  // namespace veltra
