#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store_state.h"

namespace veltra {

// The live data of a board's task and project cards and of its frames'
// progress, looked up in the workspace on every call (cards never copy it).

struct CanvasFrameCards {
  std::vector<std::string> taskIds;
  std::vector<std::string> projectIds;
};

struct CanvasCardsRequest {
  std::vector<std::string> taskIds;
  std::vector<std::string> projectIds;
  std::map<std::string, CanvasFrameCards> frames;
  // The project each task card names; a task found in another project then
  // reads as missing. Tasks not listed are looked up in every live project.
  std::map<std::string, std::string> taskProjects;
};

// `pct` = round(done / total × 100), 0 without tasks.
std::int64_t progressPercent(std::int64_t done, std::int64_t total);

// {tasks: {id: {exists, text, status, priority, dueLabel, statusColor,
// priorityColor, done}}, projects: {id: {exists, name, color, done, total,
// pct, progressColor}}, frames: {id: {done, total, pct, progressColor}}} over
// the live projects of `state`. A missing task or project has `exists`
// false (and empty or zero fields). `dueLabel` makes a task's due label
// (the host's texts in the interface language). A frame sums its existing
// task cards (1 each, done when the task is done) and its existing projects'
// counts.
nlohmann::json canvasCards(const StoreState& state, const CanvasCardsRequest& request,
                           const std::function<nlohmann::json(const Task&)>& dueLabel);

}  // namespace veltra
