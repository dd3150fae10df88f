#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// Text derived from a stored document: its plain text, its headings, the
// section heading of each task span and the mentions it holds. All readers
// tolerate malformed JSON (unknown shapes contribute nothing).

namespace veltra {

// Every text node's text; each node with children adds one space after them;
// other leaves add nothing. Whitespace runs become one space; trimmed. A null
// or non-document value gives "".
std::string documentPlainText(const nlohmann::json& doc);

struct DocumentHeading {
  std::string text;  // plain text of the heading, non-empty
  int level = 1;
  int occurrence = 0;  // 0, 1, 2… among the document's non-empty headings
};

// Headings at any depth in document order, empty ones skipped.
std::vector<DocumentHeading> documentHeadings(const nlohmann::json& doc);

struct TaskSection {
  std::string heading;
  int level = 1;
  friend bool operator==(const TaskSection&, const TaskSection&) = default;
};

// taskId → the nearest level 1–3 heading before the task's first span (the
// section rule of the task views). Spans inside headings do not count; a task
// before any heading or after an empty one has no section.
std::unordered_map<std::string, TaskSection> taskSectionHeadings(const nlohmann::json& doc);

// taskId → number of `taskMention` nodes naming it.
std::unordered_map<std::string, int> taskMentionCounts(const nlohmann::json& doc);

}  // namespace veltra
