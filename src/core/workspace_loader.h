#pragma once

#include "core/repository.h"

namespace veltra {

class SqliteDatabase;

// Reads the whole workspace in one read transaction and puts it in display
// order: each project's tasks by its `taskOrder:` list, projects by
// `projectOrder`, folders by their parents' `folderOrder:` lists (unlisted
// records after listed ones, ties by creation time; without a list, id order).
// Task rows whose project is missing are skipped with a warning. Bodies are
// kept as stored text, never parsed.
LoadedWorkspace loadWorkspace(SqliteDatabase& db);

}  // namespace veltra
