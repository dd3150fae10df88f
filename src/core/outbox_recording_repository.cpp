/*
 * Pairs each repository write with the outbox entries that describe it. A public write method
 * hands two closures to writeAndRecord: one calls the wrapped repository, the other builds the
 * entries from the arguments, the clock or ids collected during the write. Both run inside one
 * transaction, and the callback fires after the commit. Entries carry only a table name, an id, an
 * operation and a time, never the changed content. Orderings are recorded as settings rows rather
 * than as changes to the items they order.
 */
#include "core/outbox_recording_repository.h"

#include "core/sqlite_database.h"

namespace veltra {

namespace {

// These names go into the `table` half of an outbox key, so two writes to the same entity replace
// each other only when both use the same name.
constexpr const char* kProjects = "projects";
constexpr const char* kTasks = "tasks";
constexpr const char* kFolders = "folders";
constexpr const char* kSettings = "kv_settings";

OutboxEntry upsert(const char* table, std::string id, Millis time) {
  return {table, std::move(id), OutboxOp::Upsert, time};
}

OutboxEntry removal(const char* table, std::string id, Millis time) {
  return {table, std::move(id), OutboxOp::Delete, time};
}

}  // namespace

// The wrapped repository and the outbox are built on the same database as the transaction, which
// is what lets a single commit cover the data and its entries.
OutboxRecordingRepository::OutboxRecordingRepository(SqliteDatabase& db, const Clock& clock,
                                                     std::function<void()> onRecorded)
    : db_(db), inner_(db), outbox_(db), clock_(clock), onRecorded_(std::move(onRecorded)) {}

// If the write, the entry builder or an outbox put throws, control leaves before the commit and
// the callback, so nobody is notified of a change that did not complete.
void OutboxRecordingRepository::writeAndRecord(
    const std::function<void()>& write, const std::function<std::vector<OutboxEntry>()>& entries) {
  SqliteTransaction transaction(db_);
  write();
  // Evaluated after the write because some builders use ids which the write closure fills in.
  const std::vector<OutboxEntry> recorded = entries();
  for (const auto& entry : recorded) outbox_.put(entry);
  transaction.commit();
  // Runs after the commit, so a callback that reads the outbox finds the new entries. An empty
  // list or an unset callback means no notification.
  if (!recorded.empty() && onRecorded_) onRecorded_();
}

LoadedWorkspace OutboxRecordingRepository::loadAll() { return inner_.loadAll(); }

// The entry takes the project's own `updatedAt` instead of a fresh clock reading, so the row and
// its entry carry the same time.
void OutboxRecordingRepository::upsertProject(const Project& project) {
  writeAndRecord([&] { inner_.upsertProject(project); },
                 [&] { return std::vector{upsert(kProjects, project.id, project.updatedAt)}; });
}

void OutboxRecordingRepository::deleteProject(const std::string& projectId) {
  std::vector<std::string> taskIds;
  writeAndRecord(
      [&] {
        // The ids are collected before the delete, while the project's tasks can still be looked
        // up, and inside the transaction so that they match the rows being deleted.
        taskIds = inner_.taskIdsOfProject(projectId);
        inner_.deleteProject(projectId);
      },
      [&] {
        // One clock reading serves all the entries. A project with two tasks yields three removals
        // with the same time: the project, then each task.
        const Millis now = clock_.nowMs();
        std::vector<OutboxEntry> entries{removal(kProjects, projectId, now)};
        for (auto& taskId : taskIds) entries.push_back(removal(kTasks, std::move(taskId), now));
        return entries;
      });
}

// Recorded as an upsert because the project can still be restored; deleteProject is the one that
// records a project removal.
void OutboxRecordingRepository::softDeleteProject(const std::string& projectId, Millis time) {
  writeAndRecord([&] { inner_.softDeleteProject(projectId, time); },
                 [&] { return std::vector{upsert(kProjects, projectId, time)}; });
}

// No time is passed in, so the entry is stamped from the clock once the restore has been written.
void OutboxRecordingRepository::restoreProject(const std::string& projectId) {
  writeAndRecord([&] { inner_.restoreProject(projectId); },
                 [&] { return std::vector{upsert(kProjects, projectId, clock_.nowMs())}; });
}

void OutboxRecordingRepository::updateProjectContent(const std::string& projectId,
                                                     const JsonText& document, Millis time) {
  writeAndRecord([&] { inner_.updateProjectContent(projectId, document, time); },
                 [&] { return std::vector{upsert(kProjects, projectId, time)}; });
}

void OutboxRecordingRepository::updateProjectCanvas(const std::string& projectId,
                                                    const JsonText& canvas, Millis time) {
  writeAndRecord([&] { inner_.updateProjectCanvas(projectId, canvas, time); },
                 [&] { return std::vector{upsert(kProjects, projectId, time)}; });
}

// The order is one settings value, so moving any number of projects records a single entry and no
// project entries.
void OutboxRecordingRepository::reorderProjects(const std::vector<std::string>& projectIds) {
  writeAndRecord([&] { inner_.reorderProjects(projectIds); },
                 [&] { return std::vector{upsert(kSettings, "projectOrder", clock_.nowMs())}; });
}

void OutboxRecordingRepository::updateProjectMeta(const std::string& projectId,
                                                  const ProjectMetaPatch& patch) {
  writeAndRecord(
      [&] { inner_.updateProjectMeta(projectId, patch); },
      [&] {
        // A patch without a time falls back to the clock, so the entry has a time even when the
        // caller gave none.
        return std::vector{upsert(kProjects, projectId, patch.updatedAt.value_or(clock_.nowMs()))};
      });
}

void OutboxRecordingRepository::upsertFolder(const Folder& folder) {
  writeAndRecord(
      [&] { inner_.upsertFolder(folder); },
      [&] {
        return std::vector{upsert(kFolders, folder.id, folder.updatedAt.value_or(clock_.nowMs()))};
      });
}

void OutboxRecordingRepository::deleteFolder(const std::string& folderId) {
  std::vector<std::string> projectIds;
  writeAndRecord(
      [&] {
        // Must precede the delete: afterwards the folder may no longer lead to its projects.
        projectIds = inner_.projectIdsInFolder(folderId);
        inner_.deleteFolder(folderId);
      },
      [&] {
        const Millis now = clock_.nowMs();
        std::vector<OutboxEntry> entries{removal(kFolders, folderId, now)};
        // The folder is recorded as removed but its projects as upserts: they outlive it and only
        // their rows need sending again.
        for (auto& projectId : projectIds)
          entries.push_back(upsert(kProjects, std::move(projectId), now));
        return entries;
      });
}

void OutboxRecordingRepository::softDeleteFolder(const std::string& folderId, Millis time) {
  writeAndRecord([&] { inner_.softDeleteFolder(folderId, time); },
                 [&] { return std::vector{upsert(kFolders, folderId, time)}; });
}

void OutboxRecordingRepository::restoreFolder(const std::string& folderId) {
  writeAndRecord([&] { inner_.restoreFolder(folderId); },
                 [&] { return std::vector{upsert(kFolders, folderId, clock_.nowMs())}; });
}

// Each parent has its own order key, so reordering one level leaves the entries of other levels
// alone.
void OutboxRecordingRepository::reorderFolders(const std::optional<std::string>& parentId,
                                               const std::vector<std::string>& folderIds) {
  writeAndRecord(
      [&] { inner_.reorderFolders(parentId, folderIds); },
      [&] { return std::vector{upsert(kSettings, folderOrderKey(parentId), clock_.nowMs())}; });
}

// Only the moved folder is recorded; neither the old nor the new parent gets an entry.
void OutboxRecordingRepository::moveFolderToFolder(const std::string& folderId,
                                                   const std::optional<std::string>& parentId) {
  writeAndRecord([&] { inner_.moveFolderToFolder(folderId, parentId); },
                 [&] { return std::vector{upsert(kFolders, folderId, clock_.nowMs())}; });
}

void OutboxRecordingRepository::upsertTask(const std::string& projectId, const Task& task) {
  writeAndRecord(
      [&] { inner_.upsertTask(projectId, task); },
      [&] {
        return std::vector{upsert(kTasks, task.id, task.updatedAt.value_or(clock_.nowMs()))};
      });
}

// Records one entry per task, in list order; if an id appears twice, the later entry replaces the
// earlier. An empty list records nothing and so triggers no notification. The pointers are
// dereferenced, so none may be null.
void OutboxRecordingRepository::upsertTasks(const std::string& projectId,
                                            const std::vector<TaskPtr>& tasks) {
  writeAndRecord([&] { inner_.upsertTasks(projectId, tasks); },
                 [&] {
                   // Read once, so tasks without their own time share the same fallback.
                   const Millis now = clock_.nowMs();
                   std::vector<OutboxEntry> entries;
                   entries.reserve(tasks.size());
                   for (const auto& task : tasks) {
                     entries.push_back(upsert(kTasks, task->id, task->updatedAt.value_or(now)));
                   }
                   return entries;
                 });
}

void OutboxRecordingRepository::deleteTask(const std::string& taskId) {
  writeAndRecord([&] { inner_.deleteTask(taskId); },
                 [&] { return std::vector{removal(kTasks, taskId, clock_.nowMs())}; });
}

void OutboxRecordingRepository::moveTaskToProject(const std::string& taskId,
                                                  const std::string& sourceId,
                                                  const std::string& targetId,
                                                  const JsonText& sourceDocument,
                                                  const JsonText& targetDocument, Millis time) {
  writeAndRecord(
      [&] {
        inner_.moveTaskToProject(taskId, sourceId, targetId, sourceDocument, targetDocument, time);
      },
      [&] {
        // Three entries, because the task changes project and both documents are rewritten; all
        // carry the caller's time.
        return std::vector{upsert(kTasks, taskId, time), upsert(kProjects, sourceId, time),
                           upsert(kProjects, targetId, time)};
      });
}

// Unlike moveTaskToProject this takes no source document, so the source project gets no entry.
void OutboxRecordingRepository::moveTaskRecordToProject(const std::string& taskId,
                                                        const std::string& sourceId,
                                                        const std::string& targetId,
                                                        const JsonText& targetDocument,
                                                        Millis time) {
  writeAndRecord(
      [&] { inner_.moveTaskRecordToProject(taskId, sourceId, targetId, targetDocument, time); },
      [&] {
        return std::vector{upsert(kTasks, taskId, time), upsert(kProjects, targetId, time)};
      });
}

void OutboxRecordingRepository::convertTaskToProject(
    const Project& newProject, const std::string& sourceId, const JsonText& sourceDocument,
    const std::string& taskId, const std::vector<std::string>& projectOrder,
    const std::optional<std::string>& activeProjectId, Millis time) {
  writeAndRecord(
      [&] {
        inner_.convertTaskToProject(newProject, sourceId, sourceDocument, taskId, projectOrder,
                                    activeProjectId, time);
      },
      [&] {
        // The new project keeps its own `updatedAt`, while the source project, the removed task
        // and the project order use `time`. The active project id is passed to the write but gets
        // no entry of its own.
        return std::vector{upsert(kProjects, newProject.id, newProject.updatedAt),
                           upsert(kProjects, sourceId, time), removal(kTasks, taskId, time),
                           upsert(kSettings, "projectOrder", time)};
      });
}

// The order is kept under a key derived from the project, so neither the tasks nor the project
// itself is recorded.
void OutboxRecordingRepository::reorderTasks(const std::string& projectId,
                                             const std::vector<std::string>& taskIds) {
  writeAndRecord(
      [&] { inner_.reorderTasks(projectId, taskIds); },
      [&] { return std::vector{upsert(kSettings, taskOrderKey(projectId), clock_.nowMs())}; });
}

void OutboxRecordingRepository::setMeta(const std::string& key, const nlohmann::json& value) {
  writeAndRecord([&] { inner_.setMeta(key, value); },
                 [&] {
                   // A key that is not synced is still written and committed, but the empty list
                   // leaves the outbox untouched and skips the callback.
                   if (!isSyncedMetaKey(key)) return std::vector<OutboxEntry>{};
                   return std::vector{upsert(kSettings, key, clock_.nowMs())};
                 });
}

}  // namespace veltra
