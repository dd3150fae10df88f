/*
 * Maps projects, tasks and folders to and from their database rows. Each kind has a column list
 * for SELECT, an INSERT OR REPLACE text, a reader and a binder, and all four must keep the same
 * column order. Readers count columns from 0 and binders count parameters from 1, so a project's
 * folderId is column 3 but parameter 4. Absent optional values travel as NULL in both directions.
 */
#include "core/storage_rows.h"

#include "core/sqlite_statement.h"

namespace veltra {

// projectFromRow reads by position, so a query must select exactly this order; inserting a name in
// the middle shifts every later index.
const char* const kProjectColumns =
    "id, name, kind, folderId, textColor, fillColor, statusColors, dateKey, content, canvas, "
    "createdAt, updatedAt, deletedAt";
const char* const kTaskColumns =
    "id, projectId, text, markId, status, priority, dueDate, dueHasTime, createdAt, completedAt, "
    "updatedAt";
const char* const kFolderColumns = "id, name, isOpen, parentId, createdAt, updatedAt, deletedAt";

// REPLACE deletes a conflicting row and inserts a new one, so a column left out would fall back to
// its default instead of keeping its old value.
const char* const kPutProjectSql =
    "INSERT OR REPLACE INTO projects (id, name, kind, folderId, textColor, fillColor, "
    "statusColors, dateKey, content, canvas, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
const char* const kPutTaskSql =
    "INSERT OR REPLACE INTO tasks (id, projectId, text, markId, status, priority, dueDate, "
    "dueHasTime, createdAt, completedAt, updatedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
const char* const kPutFolderSql =
    "INSERT OR REPLACE INTO folders (id, name, isOpen, parentId, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

namespace {

// Keeps NULL apart from empty text, which columnView alone returns alike. The view lasts only
// until the statement steps again.
std::optional<std::string_view> optionalView(const SqliteStatement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.columnView(column);
}

std::optional<std::string> optionalText(const SqliteStatement& row, int column) {
  return row.columnOptionalText(column);
}

}  // namespace

std::optional<std::string> statusColorsText(const std::optional<StatusColors>& colors) {
  // An empty set is stored as NULL, so it reads back as no colours at all.
  if (!colors || colors->empty()) return std::nullopt;
  return statusColorsToJson(*colors).dump();
}

std::optional<StatusColors> statusColorsFromText(std::string_view text) {
  // With exceptions off, malformed JSON gives a discarded value instead of throwing, and that
  // value is what statusColorsFromJson receives.
  return statusColorsFromJson(nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false));
}

Project projectFromRow(const SqliteStatement& row) {
  Project project;
  project.id = row.columnView(0);
  project.name = row.columnView(1);
  if (const auto kind = optionalView(row, 2)) project.kind = parseProjectKind(*kind);
  project.folderId = optionalText(row, 3);
  project.textColor = optionalText(row, 4);
  project.fillColor = optionalText(row, 5);
  if (const auto colors = optionalView(row, 6))
    project.statusColors = statusColorsFromText(*colors);
  project.dateKey = optionalText(row, 7);
  // NULL leaves the default content in place; otherwise the stored JSON text is wrapped as it is,
  // without being parsed here.
  if (!row.isNull(8)) project.content = JsonText(row.columnText(8));
  if (!row.isNull(9)) project.canvas = JsonText(row.columnText(9));
  project.createdAt = row.columnInt(10);
  project.updatedAt = row.columnInt(11);
  project.deletedAt = row.columnOptionalInt(12);
  return project;
}

// Column 1, the projectId, is skipped because it is not put into the task; a caller that needs it
// must read it from the row.
Task taskFromRow(const SqliteStatement& row) {
  Task task;
  task.id = row.columnView(0);
  task.text = row.columnView(2);
  task.markId = row.columnView(3);
  // Unrecognised text falls back to a default, so one odd value does not stop the row from
  // loading.
  task.status = parseTaskStatus(row.columnView(4)).value_or(TaskStatus::NotStarted);
  task.priority = parseTaskPriority(row.columnView(5)).value_or(TaskPriority::Medium);
  task.dueDate = row.columnOptionalInt(6);
  if (!row.isNull(7)) task.dueHasTime = row.columnInt(7) != 0;
  task.createdAt = row.columnInt(8);
  task.completedAt = row.columnOptionalInt(9);
  task.updatedAt = row.columnOptionalInt(10);
  return task;
}

Folder folderFromRow(const SqliteStatement& row) {
  Folder folder;
  folder.id = row.columnView(0);
  folder.name = row.columnView(1);
  // NULL counts as open: NULL and 1 give true, 0 gives false.
  folder.isOpen = row.isNull(2) || row.columnInt(2) != 0;
  folder.parentId = optionalText(row, 3);
  folder.createdAt = row.columnInt(4);
  folder.updatedAt = row.columnOptionalInt(5);
  folder.deletedAt = row.columnOptionalInt(6);
  return folder;
}

// Sets all 13 parameters of kPutProjectSql, using bindNull for absent values, so a reused
// statement carries nothing over from the previous project.
void bindProject(SqliteStatement& statement, const Project& project) {
  statement.bind(1, project.id).bind(2, project.name);
  // The kind is stored as text, so it has to be converted before binding and cannot go through the
  // optional overload directly.
  if (project.kind) {
    statement.bind(3, toString(*project.kind));
  } else {
    statement.bindNull(3);
  }
  statement.bind(4, project.folderId)
      .bind(5, project.textColor)
      .bind(6, project.fillColor)
      .bind(7, statusColorsText(project.statusColors))
      .bind(8, project.dateKey)
      .bind(9, project.content.str());
  if (project.canvas) {
    statement.bind(10, project.canvas->str());
  } else {
    statement.bindNull(10);
  }
  statement.bind(11, project.createdAt).bind(12, project.updatedAt).bind(13, project.deletedAt);
}

// The project id comes separately, mirroring taskFromRow, which does not return it. All 11
// parameters of kPutTaskSql are set.
void bindTask(SqliteStatement& statement, const std::string& projectId, const Task& task) {
  statement.bind(1, task.id)
      .bind(2, projectId)
      .bind(3, task.text)
      .bind(4, task.markId)
      .bind(5, toString(task.status))
      .bind(6, toString(task.priority))
      .bind(7, task.dueDate)
      .bind(8, task.dueHasTime)
      .bind(9, task.createdAt)
      .bind(10, task.completedAt)
      .bind(11, task.updatedAt);
}

// Sets all 7 parameters of kPutFolderSql. A missing parentId is bound as NULL, which folderFromRow
// turns back into an absent value.
void bindFolder(SqliteStatement& statement, const Folder& folder) {
  statement.bind(1, folder.id)
      .bind(2, folder.name)
      .bind(3, folder.isOpen)
      .bind(4, folder.parentId)
      .bind(5, folder.createdAt)
      .bind(6, folder.updatedAt)
      .bind(7, folder.deletedAt);
}

}  // namespace veltra
