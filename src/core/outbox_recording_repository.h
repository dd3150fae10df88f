/*
 * Declares a repository that can stand in for the plain one while also queueing changes for the
 * cloud. Reads pass straight through; writes share one private helper that joins the data change
 * and its outbox entries in a transaction. A new write method should go through that helper too,
 * since a direct call to the wrapped repository would change data without leaving an entry.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/outbox_table.h"
#include "core/project_repository.h"

namespace veltra {

// The repository used while cloud sync is active: each write goes through a
// ProjectRepository and then records the outbox entries the cloud needs, both
// in one transaction. `onRecorded` runs after a call that recorded entries
// has committed.
class OutboxRecordingRepository final : public Repository {
 public:
  // `db` and `clock` are kept by reference and must outlive this object. `onRecorded` may be
  // empty.
  OutboxRecordingRepository(SqliteDatabase& db, const Clock& clock,
                            std::function<void()> onRecorded);

  LoadedWorkspace loadAll() override;

  void upsertProject(const Project& project) override;
  void deleteProject(const std::string& projectId) override;
  // Soft deletes and restores are recorded as upserts, unlike the hard deletes.
  void softDeleteProject(const std::string& projectId, Millis time) override;
  void restoreProject(const std::string& projectId) override;
  void updateProjectContent(const std::string& projectId, const JsonText& document,
                            Millis time) override;
  void updateProjectCanvas(const std::string& projectId, const JsonText& canvas,
                           Millis time) override;
  void reorderProjects(const std::vector<std::string>& projectIds) override;
  void updateProjectMeta(const std::string& projectId, const ProjectMetaPatch& patch) override;

  void upsertFolder(const Folder& folder) override;
  // Also records an upsert for each project that was in the folder.
  void deleteFolder(const std::string& folderId) override;
  void softDeleteFolder(const std::string& folderId, Millis time) override;
  void restoreFolder(const std::string& folderId) override;
  void reorderFolders(const std::optional<std::string>& parentId,
                      const std::vector<std::string>& folderIds) override;
  void moveFolderToFolder(const std::string& folderId,
                          const std::optional<std::string>& parentId) override;

  void upsertTask(const std::string& projectId, const Task& task) override;
  // Records an entry per task but notifies at most once for the whole batch.
  void upsertTasks(const std::string& projectId, const std::vector<TaskPtr>& tasks) override;
  void deleteTask(const std::string& taskId) override;
  void moveTaskToProject(const std::string& taskId, const std::string& sourceId,
                         const std::string& targetId, const JsonText& sourceDocument,
                         const JsonText& targetDocument, Millis time) override;
  // Records the task and the target project only; a caller that also changes the source document
  // needs moveTaskToProject.
  void moveTaskRecordToProject(const std::string& taskId, const std::string& sourceId,
                               const std::string& targetId, const JsonText& targetDocument,
                               Millis time) override;
  void convertTaskToProject(const Project& newProject, const std::string& sourceId,
                            const JsonText& sourceDocument, const std::string& taskId,
                            const std::vector<std::string>& projectOrder,
                            const std::optional<std::string>& activeProjectId,
                            Millis time) override;
  void reorderTasks(const std::string& projectId, const std::vector<std::string>& taskIds) override;

  // Only synced keys leave an entry; other keys are just stored.
  void setMeta(const std::string& key, const nlohmann::json& value) override;

 private:
  // Runs `write`, then puts `entries()` (evaluated after the write), all in
  // one transaction; notifies once committed.
  void writeAndRecord(const std::function<void()>& write,
                      const std::function<std::vector<OutboxEntry>()>& entries);

  // Opens the transaction that spans the two members below.
  SqliteDatabase& db_;
  ProjectRepository inner_;
  OutboxTable outbox_;
  // Supplies entry times where the caller gives none.
  const Clock& clock_;
  // Called on the thread that made the write, before the write method returns.
  std::function<void()> onRecorded_;
};

}  // namespace veltra
