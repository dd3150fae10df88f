#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "views/task_filters.h"

namespace veltra {

// Reads the All Tasks filters as the interface sends them:
// {statusFilter: {status: bool}, priorityFilter: {priority: bool},
//  projectFilter: [id], folderFilter: [id or null], dailyVisible: bool,
//  sort: {field, direction}, searchQuery: text}. Absent fields keep their
// defaults; a value of the wrong kind throws OpArgError naming it.
AllTasksFilters parseAllTasksFilters(const nlohmann::json& filters);

// {taskId: status} of kanban cards dropped on Done and not yet completed.
std::unordered_map<std::string, TaskStatus> parseDroppedOnDone(const nlohmann::json& dropped);

}  // namespace veltra
