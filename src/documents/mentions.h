#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entities.h"
#include "documents/document_index.h"

// Task mentions across the workspace: the candidates offered by the mention
// picker and the backlinks of a task (live projects only; callers pass them).

namespace veltra {

struct MentionCandidate {
  std::string id;  // task id
  std::string label;  // trimmed task text
  std::string projectId;
  std::string projectName;
  TaskStatus status = TaskStatus::NotStarted;
};

// Tasks with non-blank text whose lower-cased label contains the trimmed,
// lower-cased query (all when it is empty): not-done before done, then labels
// starting with the query first, then labels in `locale` order; at most
// `limit`.
std::vector<MentionCandidate> mentionCandidates(const ProjectList& projects, std::string_view query,
                                                std::string_view locale, std::size_t limit = 20);

struct BacklinkEntry {
  std::string projectId;
  std::string projectName;
  int count = 0;
};

// Projects whose documents mention `taskId`, most mentions first, then by
// project name in `locale` order.
std::vector<BacklinkEntry> backlinks(const ProjectList& projects, std::string_view taskId,
                                     std::string_view locale, DocumentIndexCache& indexes);

nlohmann::json toJson(const std::vector<MentionCandidate>& candidates);
nlohmann::json toJson(const std::vector<BacklinkEntry>& entries);

}  // namespace veltra
