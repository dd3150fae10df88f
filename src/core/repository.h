#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entities.h"

namespace veltra {

// Everything `loadAll` returns: live and trashed projects (each with its
// ordered tasks), live and trashed folders, and the settings merged over
// their defaults.
struct LoadedWorkspace {
  std::vector<ProjectPtr> projects;
  std::vector<FolderPtr> folders;
  std::vector<ProjectPtr> trashedProjects;
  std::vector<FolderPtr> trashedFolders;
  WorkspaceSettings settings;
};

// Fields of a project that `updateProjectMeta` sets; absent ones are untouched.
// The inner optional of a nullable field distinguishes "set to null".
struct ProjectMetaPatch {
  std::optional<std::string> name;
  std::optional<std::optional<std::string>> folderId;
  std::optional<std::optional<std::string>> textColor;
  std::optional<std::optional<std::string>> fillColor;
  std::optional<std::optional<StatusColors>> statusColors;
  std::optional<Millis> updatedAt;
};

// The workspace tables. Implementations run on the storage thread only and are
// synchronous there; the store reaches them through the storage queue. A call
// naming a missing record changes nothing. Failures throw StorageError; every
// call that touches several tables is one transaction.
class Repository {
 public:
  virtual ~Repository() = default;

  virtual LoadedWorkspace loadAll() = 0;

  virtual void upsertProject(const Project& project) = 0;
  virtual void deleteProject(const std::string& projectId) = 0;
  virtual void softDeleteProject(const std::string& projectId, Millis time) = 0;
  virtual void restoreProject(const std::string& projectId) = 0;
  virtual void updateProjectContent(const std::string& projectId, const JsonText& document,
                                    Millis time) = 0;
  virtual void updateProjectCanvas(const std::string& projectId, const JsonText& canvas,
                                   Millis time) = 0;
  virtual void reorderProjects(const std::vector<std::string>& projectIds) = 0;
  virtual void updateProjectMeta(const std::string& projectId, const ProjectMetaPatch& patch) = 0;

  virtual void upsertFolder(const Folder& folder) = 0;
  virtual void deleteFolder(const std::string& folderId) = 0;
  virtual void softDeleteFolder(const std::string& folderId, Millis time) = 0;
  virtual void restoreFolder(const std::string& folderId) = 0;
  virtual void reorderFolders(const std::optional<std::string>& parentId,
                              const std::vector<std::string>& folderIds) = 0;
  virtual void moveFolderToFolder(const std::string& folderId,
                                  const std::optional<std::string>& parentId) = 0;

  virtual void upsertTask(const std::string& projectId, const Task& task) = 0;
  virtual void upsertTasks(const std::string& projectId, const std::vector<TaskPtr>& tasks) = 0;
  virtual void deleteTask(const std::string& taskId) = 0;
  virtual void moveTaskToProject(const std::string& taskId, const std::string& sourceId,
                                 const std::string& targetId, const JsonText& sourceDocument,
                                 const JsonText& targetDocument, Millis time) = 0;
  virtual void moveTaskRecordToProject(const std::string& taskId, const std::string& sourceId,
                                       const std::string& targetId,
                                       const JsonText& targetDocument, Millis time) = 0;
  virtual void convertTaskToProject(const Project& newProject, const std::string& sourceId,
                                    const JsonText& sourceDocument, const std::string& taskId,
                                    const std::vector<std::string>& projectOrder,
                                    const std::optional<std::string>& activeProjectId,
                                    Millis time) = 0;
  virtual void reorderTasks(const std::string& projectId,
                            const std::vector<std::string>& taskIds) = 0;

  virtual void setMeta(const std::string& key, const nlohmann::json& value) = 0;
};

// Meta keys of the orders.
inline std::string taskOrderKey(const std::string& projectId) { return "taskOrder:" + projectId; }
inline std::string folderOrderKey(const std::optional<std::string>& parentId) {
  return "folderOrder:" + parentId.value_or("root");
}

}  // namespace veltra
