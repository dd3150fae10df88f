/*
 * Reads the task view's arguments from JSON and stops at the first bad value with an OpArgError.
 * parseAllTasksFilters starts from the default filters and overwrites only the fields that are
 * present, while names it does not look up are ignored. Because errors are thrown, a caller never
 * gets half-read filters.
 */
#include "host/view_state_args.h"

#include "host/op_args.h"

namespace veltra {
namespace {

// Being noreturn, it lets callers use a value right after the check that guards it.
// bad("dailyVisible", "must be a boolean") reads "invalid argument filters: dailyVisible must be a
// boolean".
[[noreturn]] void bad(const std::string& what, const std::string& why) {
  throw OpArgError("invalid argument filters: " + what + " " + why);
}

// The enum's numeric value is the index into `switches`, so Enum must have only the values 0 to 2;
// a fourth one would write past the array. Keys that are not sent leave their switch as it was.
template <typename Enum, typename Parse>
void readSwitches(const nlohmann::json& value, const std::string& name, std::array<bool, 3>& switches, Parse parse) {
  if (!value.is_object()) bad(name, "must be an object");
  for (const auto& [key, on] : value.items()) {
    const std::optional<Enum> which = parse(key);
    if (!which) bad(name, "has an unknown key " + key);
    if (!on.is_boolean()) bad(name + "." + key, "must be a boolean");
    switches[static_cast<int>(*which)] = on.template get<bool>();
  }
}

}  // namespace

AllTasksFilters parseAllTasksFilters(const nlohmann::json& json) {
  AllTasksFilters filters;
  // Null means that no filters were sent, which is allowed and gives the defaults.
  if (json.is_null()) return filters;
  if (!json.is_object()) throw OpArgError("argument filters must be an object");
  if (const auto it = json.find("statusFilter"); it != json.end()) {
    readSwitches<TaskStatus>(*it, "statusFilter", filters.statuses, parseTaskStatus);
  }
  if (const auto it = json.find("priorityFilter"); it != json.end()) {
    readSwitches<TaskPriority>(*it, "priorityFilter", filters.priorities, parseTaskPriority);
  }
  if (const auto it = json.find("projectFilter"); it != json.end()) {
    if (!it->is_array()) bad("projectFilter", "must be an array");
    for (const auto& id : *it) {
      if (!id.is_string()) bad("projectFilter", "must hold strings");
      filters.projects.insert(id.get<std::string>());
    }
  }
  if (const auto it = json.find("folderFilter"); it != json.end()) {
    if (!it->is_array()) bad("folderFilter", "must be an array");
    for (const auto& id : *it) {
      // Null is a choice of its own here, stored as nullopt, so it stays distinct from any folder
      // id, even an empty string.
      if (id.is_null()) filters.folders.insert(std::nullopt);
      else if (id.is_string()) filters.folders.insert(id.get<std::string>());
      else bad("folderFilter", "must hold strings or null");
    }
  }
  if (const auto it = json.find("dailyVisible"); it != json.end()) {
    if (!it->is_boolean()) bad("dailyVisible", "must be a boolean");
    filters.dailyVisible = it->get<bool>();
  }
  if (const auto it = json.find("sort"); it != json.end()) {
    if (!it->is_object()) bad("sort", "must be an object");
    const auto field = parseSortField(it->value("field", ""));
    const auto direction = parseSortDirection(it->value("direction", ""));
    if (!field || !direction) bad("sort", "needs a known field and direction");
    filters.sort = {*field, *direction};
  }
  if (const auto it = json.find("searchQuery"); it != json.end()) {
    if (!it->is_string()) bad("searchQuery", "must be a string");
    filters.searchQuery = it->get<std::string>();
  }
  return filters;
}

std::unordered_map<std::string, TaskStatus> parseDroppedOnDone(const nlohmann::json& dropped) {
  std::unordered_map<std::string, TaskStatus> former;
  if (dropped.is_null()) return former;
  if (!dropped.is_object()) throw OpArgError("argument droppedOnDone must be an object");
  for (const auto& [taskId, status] : dropped.items()) {
    // A value that is not a string becomes nullopt, so a wrong type and an unknown status name end
    // in the same error, which names the task.
    const auto parsed = status.is_string() ? parseTaskStatus(status.get<std::string>()) : std::nullopt;
    if (!parsed) throw OpArgError("invalid argument droppedOnDone: " + taskId + " needs a status");
    former.emplace(taskId, *parsed);
  }
  return former;
}

}  // namespace veltra
