#pragma once

#include <string>

#include "core/entities.h"

namespace veltra {

class SqliteStatement;

// How records map to table columns. The SELECT texts list the columns in the
// order the readers expect; the INSERT texts take the fields as ?1..?N in the
// same order.
extern const char* const kProjectColumns;  // id, name, kind, ... deletedAt
extern const char* const kTaskColumns;     // id, projectId, text, ... updatedAt
extern const char* const kFolderColumns;   // id, name, isOpen, ... deletedAt
extern const char* const kPutProjectSql;
extern const char* const kPutTaskSql;
extern const char* const kPutFolderSql;

// Readers of one row of a SELECT of the columns above.
Project projectFromRow(const SqliteStatement& row);
Task taskFromRow(const SqliteStatement& row);  // column 1 (projectId) is skipped
Folder folderFromRow(const SqliteStatement& row);

// Binders for the INSERT texts above.
void bindProject(SqliteStatement& statement, const Project& project);
void bindTask(SqliteStatement& statement, const std::string& projectId, const Task& task);
void bindFolder(SqliteStatement& statement, const Folder& folder);

// `statusColors` as stored: a JSON object text, or null for none.
std::optional<std::string> statusColorsText(const std::optional<StatusColors>& colors);
std::optional<StatusColors> statusColorsFromText(std::string_view text);

}  // namespace veltra
