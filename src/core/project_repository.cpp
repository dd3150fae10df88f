#include "core/project_repository.h"

#include <cstdio>

#include "core/sqlite_database.h"
#include "core/storage_rows.h"
#include "core/workspace_loader.h"

namespace veltra {

namespace {

nlohmann::json idList(const std::vector<std::string>& ids) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& id : ids) list.push_back(id);
  return list;
}

std::vector<std::string> readIds(SqliteStatement& select) {
  std::vector<std::string> ids;
  while (select.step()) ids.push_back(select.columnText(0));
  return ids;
}

}  // namespace

LoadedWorkspace ProjectRepository::loadAll() { return loadWorkspace(db_); }

void ProjectRepository::putProjectRow(const Project& project) {
  SqliteStatement& put = db_.cached(kPutProjectSql);
  bindProject(put, project);
  put.run();
}

void ProjectRepository::putTaskRow(const std::string& projectId, const Task& task) {
  SqliteStatement& put = db_.cached(kPutTaskSql);
  bindTask(put, projectId, task);
  put.run();
}

void ProjectRepository::setProjectDocument(const std::string& projectId, const JsonText& document,
                                           Millis time) {
  db_.cached("UPDATE projects SET content = ?1, updatedAt = ?2 WHERE id = ?3")
      .bind(1, document.str())
      .bind(2, time)
      .bind(3, projectId)
      .run();
}

void ProjectRepository::deleteMeta(const std::string& key) {
  db_.cached("DELETE FROM meta WHERE key = ?1").bind(1, key).run();
}

void ProjectRepository::upsertProject(const Project& project) {
  SqliteTransaction transaction(db_);
  putProjectRow(project);
  db_.cached("DELETE FROM tasks WHERE projectId = ?1").bind(1, project.id).run();
  for (const auto& task : project.tasks) putTaskRow(project.id, *task);
  transaction.commit();
}

void ProjectRepository::deleteProject(const std::string& projectId) {
  SqliteTransaction transaction(db_);
  db_.cached("DELETE FROM tasks WHERE projectId = ?1").bind(1, projectId).run();
  db_.cached("DELETE FROM projects WHERE id = ?1").bind(1, projectId).run();
  deleteMeta(taskOrderKey(projectId));
  transaction.commit();
}

void ProjectRepository::softDeleteProject(const std::string& projectId, Millis time) {
  db_.cached("UPDATE projects SET deletedAt = ?1 WHERE id = ?2")
      .bind(1, time)
      .bind(2, projectId)
      .run();
}

void ProjectRepository::restoreProject(const std::string& projectId) {
  db_.cached("UPDATE projects SET deletedAt = NULL WHERE id = ?1").bind(1, projectId).run();
}

void ProjectRepository::updateProjectContent(const std::string& projectId, const JsonText& document,
                                             Millis time) {
  setProjectDocument(projectId, document, time);
}

void ProjectRepository::updateProjectCanvas(const std::string& projectId, const JsonText& canvas,
                                            Millis time) {
  db_.cached("UPDATE projects SET canvas = ?1, updatedAt = ?2 WHERE id = ?3")
      .bind(1, canvas.str())
      .bind(2, time)
      .bind(3, projectId)
      .run();
}

void ProjectRepository::reorderProjects(const std::vector<std::string>& projectIds) {
  setMeta("projectOrder", idList(projectIds));
}

void ProjectRepository::updateProjectMeta(const std::string& projectId,
                                          const ProjectMetaPatch& patch) {
  // Only fixed column names enter the text; every value is bound.
  std::string sql = "UPDATE projects SET ";
  std::vector<std::optional<std::string>> texts;
  const auto add = [&](const char* column, std::optional<std::string> value) {
    if (!texts.empty()) sql += ", ";
    texts.push_back(std::move(value));
    sql += std::string(column) + " = ?" + std::to_string(texts.size());
  };
  if (patch.name) add("name", *patch.name);
  if (patch.folderId) add("folderId", *patch.folderId);
  if (patch.textColor) add("textColor", *patch.textColor);
  if (patch.fillColor) add("fillColor", *patch.fillColor);
  if (patch.statusColors) add("statusColors", statusColorsText(*patch.statusColors));
  const int updatedAtIndex = static_cast<int>(texts.size()) + 1;
  if (patch.updatedAt) {
    sql +=
        std::string(texts.empty() ? "" : ", ") + "updatedAt = ?" + std::to_string(updatedAtIndex);
  } else if (texts.empty()) {
    return;
  }
  const int idIndex = updatedAtIndex + (patch.updatedAt ? 1 : 0);
  sql += " WHERE id = ?" + std::to_string(idIndex);

  SqliteStatement& update = db_.cached(sql);
  for (std::size_t index = 0; index < texts.size(); ++index) {
    update.bind(static_cast<int>(index) + 1, texts[index]);
  }
  if (patch.updatedAt) update.bind(updatedAtIndex, *patch.updatedAt);
  update.bind(idIndex, projectId).run();
}

void ProjectRepository::upsertFolder(const Folder& folder) {
  SqliteStatement& put = db_.cached(kPutFolderSql);
  bindFolder(put, folder);
  put.run();
}

void ProjectRepository::deleteFolder(const std::string& folderId) {
  SqliteTransaction transaction(db_);
  db_.cached("UPDATE projects SET folderId = NULL WHERE folderId = ?1").bind(1, folderId).run();
  db_.cached("DELETE FROM folders WHERE id = ?1").bind(1, folderId).run();
  deleteMeta(folderOrderKey(folderId));
  transaction.commit();
}

void ProjectRepository::softDeleteFolder(const std::string& folderId, Millis time) {
  db_.cached("UPDATE folders SET deletedAt = ?1 WHERE id = ?2")
      .bind(1, time)
      .bind(2, folderId)
      .run();
}

void ProjectRepository::restoreFolder(const std::string& folderId) {
  db_.cached("UPDATE folders SET deletedAt = NULL WHERE id = ?1").bind(1, folderId).run();
}

void ProjectRepository::reorderFolders(const std::optional<std::string>& parentId,
                                       const std::vector<std::string>& folderIds) {
  setMeta(folderOrderKey(parentId), idList(folderIds));
}

void ProjectRepository::moveFolderToFolder(const std::string& folderId,
                                           const std::optional<std::string>& parentId) {
  db_.cached("UPDATE folders SET parentId = ?1 WHERE id = ?2")
      .bind(1, parentId)
      .bind(2, folderId)
      .run();
}

void ProjectRepository::upsertTask(const std::string& projectId, const Task& task) {
  putTaskRow(projectId, task);
}

void ProjectRepository::upsertTasks(const std::string& projectId,
                                    const std::vector<TaskPtr>& tasks) {
  SqliteTransaction transaction(db_);
  for (const auto& task : tasks) putTaskRow(projectId, *task);
  transaction.commit();
}

void ProjectRepository::deleteTask(const std::string& taskId) {
  db_.cached("DELETE FROM tasks WHERE id = ?1").bind(1, taskId).run();
}

void ProjectRepository::moveTaskRow(const std::string& taskId, const std::string& sourceId,
                                    const std::string& targetId) {
  SqliteStatement& select = db_.cached("SELECT projectId FROM tasks WHERE id = ?1");
  select.bind(1, taskId);
  if (select.step()) {
    const std::string storedProjectId = select.columnText(0);
    select.reset();
    if (storedProjectId != sourceId) {
      std::fprintf(stderr, "[storage] moving task %s: it belongs to %s, not %s\n", taskId.c_str(),
                   storedProjectId.c_str(), sourceId.c_str());
    }
  }
  db_.cached("UPDATE tasks SET projectId = ?1 WHERE id = ?2")
      .bind(1, targetId)
      .bind(2, taskId)
      .run();
}

void ProjectRepository::moveTaskToProject(const std::string& taskId, const std::string& sourceId,
                                          const std::string& targetId,
                                          const JsonText& sourceDocument,
                                          const JsonText& targetDocument, Millis time) {
  SqliteTransaction transaction(db_);
  moveTaskRow(taskId, sourceId, targetId);
  setProjectDocument(sourceId, sourceDocument, time);
  setProjectDocument(targetId, targetDocument, time);
  transaction.commit();
}

void ProjectRepository::moveTaskRecordToProject(const std::string& taskId,
                                                const std::string& sourceId,
                                                const std::string& targetId,
                                                const JsonText& targetDocument, Millis time) {
  SqliteTransaction transaction(db_);
  moveTaskRow(taskId, sourceId, targetId);
  setProjectDocument(targetId, targetDocument, time);
  transaction.commit();
}

void ProjectRepository::convertTaskToProject(const Project& newProject, const std::string& sourceId,
                                             const JsonText& sourceDocument,
                                             const std::string& taskId,
                                             const std::vector<std::string>& projectOrder,
                                             const std::optional<std::string>& activeProjectId,
                                             Millis time) {
  SqliteTransaction transaction(db_);
  putProjectRow(newProject);
  setProjectDocument(sourceId, sourceDocument, time);
  deleteTask(taskId);
  setMeta("projectOrder", idList(projectOrder));
  setMeta("activeProjectId",
          activeProjectId ? nlohmann::json(*activeProjectId) : nlohmann::json(nullptr));
  transaction.commit();
}

void ProjectRepository::reorderTasks(const std::string& projectId,
                                     const std::vector<std::string>& taskIds) {
  setMeta(taskOrderKey(projectId), idList(taskIds));
}

void ProjectRepository::setMeta(const std::string& key, const nlohmann::json& value) {
  db_.cached("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
      .bind(1, key)
      .bind(2, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
      .run();
}

std::vector<std::string> ProjectRepository::taskIdsOfProject(const std::string& projectId) {
  SqliteStatement& select = db_.cached("SELECT id FROM tasks WHERE projectId = ?1 ORDER BY id");
  select.bind(1, projectId);
  return readIds(select);
}

std::vector<std::string> ProjectRepository::projectIdsInFolder(const std::string& folderId) {
  SqliteStatement& select = db_.cached("SELECT id FROM projects WHERE folderId = ?1 ORDER BY id");
  select.bind(1, folderId);
  return readIds(select);
}

}  // namespace veltra
