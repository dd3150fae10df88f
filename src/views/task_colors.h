#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/entities.h"

namespace veltra {

// The colours tasks are drawn in. `colors` is the workspace setting
// (`status` and `priority` maps whose values are a colour or null).

// The built-in colours: not started #64748b, in progress #3b82f6, done
// #22c55e; low #22c55e, medium #eab308, high #ef4444.
std::string builtInStatusColor(TaskStatus status);
std::string builtInPriorityColor(TaskPriority priority);
std::string builtInOverdueColor();

// A status's colour: the project's own, else the workspace's, else the
// built-in one. Empty colours count as unset.
std::string effectiveStatusColor(const nlohmann::json& colors, const std::optional<StatusColors>& projectColors,
                                 TaskStatus status);

// A priority's colour: the workspace's, else the built-in one.
std::string effectivePriorityColor(const nlohmann::json& colors, TaskPriority priority);

// The colour of overdue due dates: the workspace's, else the built-in #ef4444.
std::string effectiveOverdueColor(const nlohmann::json& colors);

}  // namespace veltra
