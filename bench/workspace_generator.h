#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/entities.h"

namespace veltra {
class SqliteDatabase;
}

namespace veltra::bench {

// The size of a generated workspace. The same shape and seed always give the
// same workspace, byte for byte.
struct WorkspaceShape {
  int projects = 1000;
  int tasks = 20000;
  // Approximate size of each text project's document JSON.
  std::size_t documentBytes = 5000;
  std::uint64_t seed = 1;
  std::string timezone = "Europe/Berlin";
  // Instant the workspace was "made" at; due dates fall around it.
  Millis now = 1'735'689'600'000;  // 2025-01-01T00:00:00Z

  // A file-name friendly label, e.g. "1000p-20000t".
  std::string label() const;
};

// A realistic workspace: folders (some nested), text projects whose documents
// hold headings, paragraphs with inline marks and a bullet list whose items
// carry the tasks' `taskHighlight` marks, a few daily notes and trashed
// projects, tasks with mixed statuses, priorities and date-only or timed due
// dates in the shape's zone.
struct GeneratedWorkspace {
  std::vector<ProjectPtr> projects;  // live ones first, in display order
  std::vector<FolderPtr> folders;    // parents before children
  std::string timezone;

  std::size_t taskCount() const;
};

GeneratedWorkspace generateWorkspace(const WorkspaceShape& shape);

// Writes the workspace into a database already at the current schema version,
// through the repository, in one transaction (task, project and folder orders
// and the `timezone` setting included).
void writeWorkspace(const GeneratedWorkspace& workspace, SqliteDatabase& db);

// A database file holding the shape's workspace, generated into `directory`
// on first use and reused afterwards.
std::filesystem::path workspaceDatabase(const WorkspaceShape& shape,
                                        const std::filesystem::path& directory);

// $VELTRA_BENCH_DIR when set, else <temp>/veltra-bench.
std::filesystem::path benchDataDirectory();

}  // namespace veltra::bench
