#pragma once

// Projects and workspace states for the search tests.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store_state.h"

namespace veltra::testing {

// A text project whose document is one paragraph of `text`, with one task
// per entry of `tasks` (ids "<id>-t0", "<id>-t1", ...).
inline ProjectPtr searchProject(const std::string& id, const std::string& name, const std::string& text,
                                const std::vector<std::string>& tasks = {}) {
  using nlohmann::json;
  Project value;
  value.id = id;
  value.name = name;
  value.content = JsonText::fromJson(json{
      {"type", "doc"},
      {"content", json::array({json{{"type", "paragraph"}, {"content", json::array({json{{"type", "text"}, {"text", text}}})}}})}});
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    Task task;
    task.id = id + "-t" + std::to_string(i);
    task.text = tasks[i];
    value.tasks.push_back(std::make_shared<const Task>(task));
  }
  return std::make_shared<const Project>(std::move(value));
}

// A store state holding these live projects and folders.
inline StoreState searchState(ProjectList projects, FolderList folders = {}) {
  StoreState state = StoreState::initial("en");
  state.projects = std::make_shared<const ProjectList>(std::move(projects));
  state.folders = std::make_shared<const FolderList>(std::move(folders));
  return state;
}

}  // namespace veltra::testing
