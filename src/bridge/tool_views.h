#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/entities.h"

namespace veltra {

// How the tools show entities to the assistant.

// {id, name, folderId, kind, taskCount, createdAt, updatedAt}.
nlohmann::ordered_json projectSummary(const Project& project);

// {id, projectId, text, status, priority, dueDate, completedAt}: a timed due
// date as ISO UTC with milliseconds, a date-only one as YYYY-MM-DD in `zone`.
nlohmann::ordered_json taskView(const Task& task, const std::string& projectId,
                                const std::string& zone);

// {id, deleted: true}.
nlohmann::ordered_json deletionResult(const std::string& id);

}  // namespace veltra
