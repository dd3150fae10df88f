/*
 * Resolves the colour for a status, a priority or an overdue date by trying the configured sources
 * in order and ending at a built-in value. The settings are free-form JSON, so each lookup checks
 * the shape before reading; a missing key, a null, a non-string or an empty string means no choice
 * was made. The effective functions therefore return a colour for any settings value.
 */
#include "views/task_colors.h"

namespace veltra {
namespace {

// The non-empty string at object[key], if any.
std::optional<std::string> chosenColor(const nlohmann::json& object, std::string_view key) {
  // Settings that are null or of another type simply hold no colour.
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(std::string(key));
  // The order of the tests matters: the iterator must be valid before it is read, and get_ref
  // throws when the value is not a string.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// The non-empty string at colors[group][key], if any.
std::optional<std::string> chosenColor(const nlohmann::json& colors, const char* group, std::string_view key) {
  if (!colors.is_object()) return std::nullopt;
  const auto groupIt = colors.find(group);
  // A group that exists but is not an object is handled by the two-argument overload, which
  // returns nullopt for it.
  return groupIt == colors.end() ? std::nullopt : chosenColor(*groupIt, key);
}

}  // namespace

std::string builtInStatusColor(TaskStatus status) {
  switch (status) {
    case TaskStatus::NotStarted: return "#64748b";
    case TaskStatus::InProgress: return "#3b82f6";
    case TaskStatus::Done: return "#22c55e";
  }
  return "#64748b";
}

std::string builtInPriorityColor(TaskPriority priority) {
  switch (priority) {
    case TaskPriority::Low: return "#22c55e";
    case TaskPriority::Medium: return "#eab308";
    case TaskPriority::High: return "#ef4444";
  }
  return "#eab308";
}

std::string builtInOverdueColor() { return "#ef4444"; }

std::string effectiveStatusColor(const nlohmann::json& colors, const std::optional<StatusColors>& projectColors,
                                 TaskStatus status) {
  if (projectColors) {
    // A project may override some statuses and not others; a missing or empty entry falls through
    // to the workspace colours.
    if (const auto it = projectColors->find(status); it != projectColors->end() && !it->second.empty()) {
      return it->second;
    }
  }
  return chosenColor(colors, "status", toString(status)).value_or(builtInStatusColor(status));
}

std::string effectivePriorityColor(const nlohmann::json& colors, TaskPriority priority) {
  return chosenColor(colors, "priority", toString(priority)).value_or(builtInPriorityColor(priority));
}

std::string effectiveOverdueColor(const nlohmann::json& colors) {
  // Unlike status and priority colours, this one sits directly at the top level of the settings,
  // not inside a group.
  return chosenColor(colors, "overdue").value_or(builtInOverdueColor());
}

}  // namespace veltra
