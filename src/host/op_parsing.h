#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/entities.h"
#include "core/json_text.h"
#include "core/task_rules.h"
#include "host/op_args.h"

namespace veltra {

struct SubtaskItem;
struct ProjectContentItem;

// Readers of the store's argument types from request arguments. Each throws
// OpArgError naming the argument when the value does not fit.

TaskStatus taskStatusArg(const nlohmann::json& value, const char* key);
TaskPriority taskPriorityArg(const nlohmann::json& value, const char* key);
// A document or canvas: a JSON object, kept as text.
JsonText jsonBodyArg(const OpArgs& args, const char* key);
TaskPatch taskPatchArg(const OpArgs& args, const char* key);
Task taskRecordArg(const OpArgs& args, const char* key);
// A nullable colour argument; a string that is not a CSS colour is refused.
std::optional<std::string> colorArg(const OpArgs& args, const char* key);

std::map<TaskStatus, std::optional<std::string>> statusColorsArg(const OpArgs& args,
                                                                 const char* key);
std::vector<ProjectContentItem> contentItemsArg(const OpArgs& args, const char* key);
std::vector<SubtaskItem> subtaskItemsArg(const OpArgs& args, const char* key);

}  // namespace veltra
