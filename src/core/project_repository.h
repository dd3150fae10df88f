#pragma once

#include <string>
#include <vector>

#include "core/repository.h"

namespace veltra {

class SqliteDatabase;

// The workspace tables of an open, current-version database. Runs on the
// storage thread; every multi-table call is one transaction.
class ProjectRepository final : public Repository {
 public:
  explicit ProjectRepository(SqliteDatabase& db) : db_(db) {}

  LoadedWorkspace loadAll() override;

  void upsertProject(const Project& project) override;
  void deleteProject(const std::string& projectId) override;
  void softDeleteProject(const std::string& projectId, Millis time) override;
  void restoreProject(const std::string& projectId) override;
  void updateProjectContent(const std::string& projectId, const JsonText& document,
                            Millis time) override;
  void updateProjectCanvas(const std::string& projectId, const JsonText& canvas,
                           Millis time) override;
  void reorderProjects(const std::vector<std::string>& projectIds) override;
  void updateProjectMeta(const std::string& projectId, const ProjectMetaPatch& patch) override;

  void upsertFolder(const Folder& folder) override;
  void deleteFolder(const std::string& folderId) override;
  void softDeleteFolder(const std::string& folderId, Millis time) override;
  void restoreFolder(const std::string& folderId) override;
  void reorderFolders(const std::optional<std::string>& parentId,
                      const std::vector<std::string>& folderIds) override;
  void moveFolderToFolder(const std::string& folderId,
                          const std::optional<std::string>& parentId) override;

  void upsertTask(const std::string& projectId, const Task& task) override;
  void upsertTasks(const std::string& projectId, const std::vector<TaskPtr>& tasks) override;
  void deleteTask(const std::string& taskId) override;
  void moveTaskToProject(const std::string& taskId, const std::string& sourceId,
                         const std::string& targetId, const JsonText& sourceDocument,
                         const JsonText& targetDocument, Millis time) override;
  void moveTaskRecordToProject(const std::string& taskId, const std::string& sourceId,
                               const std::string& targetId, const JsonText& targetDocument,
                               Millis time) override;
  void convertTaskToProject(const Project& newProject, const std::string& sourceId,
                            const JsonText& sourceDocument, const std::string& taskId,
                            const std::vector<std::string>& projectOrder,
                            const std::optional<std::string>& activeProjectId,
                            Millis time) override;
  void reorderTasks(const std::string& projectId, const std::vector<std::string>& taskIds) override;

  void setMeta(const std::string& key, const nlohmann::json& value) override;

  // Reads used by the outbox-recording wrapper.
  std::vector<std::string> taskIdsOfProject(const std::string& projectId);
  std::vector<std::string> projectIdsInFolder(const std::string& folderId);

  SqliteDatabase& database() { return db_; }

 private:
  void putProjectRow(const Project& project);
  void putTaskRow(const std::string& projectId, const Task& task);
  void setProjectDocument(const std::string& projectId, const JsonText& document, Millis time);
  void moveTaskRow(const std::string& taskId, const std::string& sourceId,
                   const std::string& targetId);
  void deleteMeta(const std::string& key);

  SqliteDatabase& db_;
};

}  // namespace veltra
