#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "bridge/tool_documents.h"
#include "core/entities.h"
#include "core/generate_id.h"

namespace veltra {

class ProjectStore;

// What each assistant tool does to the workspace. Every handler takes
// arguments already checked against its schema, reads the store as it is at
// that moment, and throws ToolError with the assistant-facing message to
// refuse; a refused call changes nothing. Engine thread only.
class ToolHandlers {
 public:
  ToolHandlers(ProjectStore& store, ToolDocuments documents, IdGenerator makeId = {});

  nlohmann::ordered_json listProjects(const nlohmann::json& args);
  nlohmann::ordered_json getProjectMarkdown(const nlohmann::json& args);
  nlohmann::ordered_json search(const nlohmann::json& args);
  nlohmann::ordered_json createProject(const nlohmann::json& args);
  nlohmann::ordered_json setProjectMarkdown(const nlohmann::json& args);
  nlohmann::ordered_json renameProject(const nlohmann::json& args);
  nlohmann::ordered_json softDeleteProject(const nlohmann::json& args);
  nlohmann::ordered_json listTasks(const nlohmann::json& args);
  nlohmann::ordered_json createTask(const nlohmann::json& args);
  nlohmann::ordered_json updateTask(const nlohmann::json& args);
  nlohmann::ordered_json softDeleteTask(const nlohmann::json& args);
  nlohmann::ordered_json createFolder(const nlohmann::json& args);
  nlohmann::ordered_json moveProject(const nlohmann::json& args);

  ProjectStore& store() { return store_; }

 private:
  // The live project with this id; ToolError "project not found: {id}".
  ProjectPtr findProject(const std::string& projectId) const;
  // The task of a live project; ToolError "task not found: {id}".
  TaskPtr findTask(const Project& project, const std::string& taskId) const;
  // ToolError "folder not found: {id}" unless a live folder has this id.
  void requireFolder(const std::string& folderId) const;
  // Makes an open editor reload the project.
  void refresh(const std::string& projectId);
  nlohmann::json toDocument(const std::string& markdown) const;
  std::string workspaceZone() const;

  ProjectStore& store_;
  ToolDocuments documents_;
  IdGenerator makeId_;
};

}  // namespace veltra
