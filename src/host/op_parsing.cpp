/*
 * Turns request JSON into the argument types of the store: enums, task patches, whole tasks,
 * colours and lists of items. Readers of a named argument take it through OpArgs, which checks its
 * presence and JSON kind, and then check the contents themselves. The enum and millisecond helpers
 * work on a bare value and get the name of the enclosing argument, so an error in a nested field
 * still names the argument the caller sent. A failed check throws before a result is returned, so
 * callers never see a half-filled one.
 */
#include "host/op_parsing.h"

#include "core/css_color.h"
#include "core/project_store.h"

namespace veltra {
namespace {

// Unlike OpArgs::integer, this accepts a number with a fraction and leaves its conversion to the
// cast. The bounds are tested first so that the cast never sees a value beyond them.
std::optional<Millis> millisOrNull(const nlohmann::json& value, const char* key) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number_integer()) return value.get<Millis>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    constexpr double kMaxSafe = 9007199254740991.0;
    if (number >= -kMaxSafe && number <= kMaxSafe) return static_cast<Millis>(number);
  }
  OpArgs::invalid(key, "expected milliseconds or null");
}

}  // namespace

// A value that is not a string becomes an empty optional, so a wrong kind and an unknown word end
// in the same error.
TaskStatus taskStatusArg(const nlohmann::json& value, const char* key) {
  const auto status = value.is_string() ? parseTaskStatus(value.get<std::string>()) : std::nullopt;
  if (!status) OpArgs::invalid(key, "expected not_started, in_progress or done");
  return *status;
}

TaskPriority taskPriorityArg(const nlohmann::json& value, const char* key) {
  const auto priority =
      value.is_string() ? parseTaskPriority(value.get<std::string>()) : std::nullopt;
  if (!priority) OpArgs::invalid(key, "expected low, medium or high");
  return *priority;
}

JsonText jsonBodyArg(const OpArgs& args, const char* key) {
  return JsonText::fromJson(args.object(key));
}

// Only keys present in the JSON are set on the patch; the rest stay unset, which is how a partial
// change differs from a full record. Unknown keys are ignored.
TaskPatch taskPatchArg(const OpArgs& args, const char* key) {
  const nlohmann::json& json = args.object(key);
  TaskPatch patch;
  if (const auto it = json.find("text"); it != json.end()) {
    if (!it->is_string()) OpArgs::invalid(key, "text must be a string");
    patch.text = it->get<std::string>();
  }
  if (const auto it = json.find("status"); it != json.end()) patch.status = taskStatusArg(*it, key);
  if (const auto it = json.find("priority"); it != json.end()) {
    patch.priority = taskPriorityArg(*it, key);
  }
  // The patch field is an optional inside an optional. Without the key the outer one stays empty,
  // null fills the outer with an empty inner one, and 5000 fills both.
  if (const auto it = json.find("dueDate"); it != json.end()) patch.dueDate = millisOrNull(*it, key);
  // A null counts as absent for this field, whereas a null text, status or priority is refused.
  if (const auto it = json.find("dueHasTime"); it != json.end() && !it->is_null()) {
    if (!it->is_boolean()) OpArgs::invalid(key, "dueHasTime must be a boolean");
    patch.dueHasTime = it->get<bool>();
  }
  return patch;
}

Task taskRecordArg(const OpArgs& args, const char* key) {
  const nlohmann::json& json = args.object(key);
  Task task;
  // JSON exceptions are turned into argument errors here. Otherwise OpTable::call would log them
  // and answer with its general "failed" message instead of naming the argument.
  try {
    task = taskFromJson(json);
  } catch (const nlohmann::json::exception& error) {
    OpArgs::invalid(key, error.what());
  }
  if (task.id.empty()) OpArgs::invalid(key, "the task has no id");
  return task;
}

std::optional<std::string> colorArg(const OpArgs& args, const char* key) {
  const auto value = args.nullableString(key);
  if (value && !isCssColor(*value)) OpArgs::invalid(key, "not a colour: " + *value);
  return value;
}

std::map<TaskStatus, std::optional<std::string>> statusColorsArg(const OpArgs& args,
                                                                 const char* key) {
  std::map<TaskStatus, std::optional<std::string>> colors;
  for (const auto& [name, value] : args.object(key).items()) {
    const auto status = parseTaskStatus(name);
    if (!status) OpArgs::invalid(key, "unknown status " + name);
    if (!value.is_null() && !value.is_string()) OpArgs::invalid(key, "colours must be strings or null");
    // An empty string skips the colour test and is stored as an empty string, which stays distinct
    // from null, stored as no value.
    if (value.is_string() && !value.get_ref<const std::string&>().empty() &&
        !isCssColor(value.get_ref<const std::string&>())) {
      OpArgs::invalid(key, "not a colour: " + value.get<std::string>());
    }
    colors[*status] = value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
  }
  return colors;
}

std::vector<ProjectContentItem> contentItemsArg(const OpArgs& args, const char* key) {
  std::vector<ProjectContentItem> items;
  for (const auto& item : args.array(key)) {
    if (!item.is_object()) OpArgs::invalid(key, "each item must be {title, content}");
    const auto title = item.find("title");
    const auto content = item.find("content");
    if (title == item.end() || !title->is_string() || content == item.end() ||
        !content->is_object()) {
      OpArgs::invalid(key, "each item must be {title: string, content: document}");
    }
    items.push_back({title->get<std::string>(), JsonText::fromJson(*content)});
  }
  return items;
}

// One bad item throws and discards the whole list. A null dueHasTime or priority leaves the
// default of SubtaskItem in place, and text is the one field an item must have.
std::vector<SubtaskItem> subtaskItemsArg(const OpArgs& args, const char* key) {
  std::vector<SubtaskItem> items;
  for (const auto& json : args.array(key)) {
    if (!json.is_object()) OpArgs::invalid(key, "each item must be an object");
    SubtaskItem item;
    const auto text = json.find("text");
    if (text == json.end() || !text->is_string()) OpArgs::invalid(key, "each item needs a text");
    item.text = text->get<std::string>();
    if (const auto it = json.find("dueDate"); it != json.end()) item.dueDate = millisOrNull(*it, key);
    if (const auto it = json.find("dueHasTime"); it != json.end() && !it->is_null()) {
      if (!it->is_boolean()) OpArgs::invalid(key, "dueHasTime must be a boolean");
      item.dueHasTime = it->get<bool>();
    }
    if (const auto it = json.find("priority"); it != json.end() && !it->is_null()) {
      item.priority = taskPriorityArg(*it, key);
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace veltra
