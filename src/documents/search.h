#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entities.h"
#include "documents/document_index.h"

// The workspace search: entries for project names, headings, task texts,
// document texts and folder names, scored against a query with fixed rules.

namespace veltra {

enum class SearchKind { Project, Heading, Task, Text, Folder };

std::string_view toString(SearchKind kind);

struct SearchEntry {
  SearchKind kind = SearchKind::Project;
  std::string key;       // "p:<id>", "h:<id>:<occurrence>", "t:<id>", "x:<id>", "f:<id>"
  std::string haystack;  // the text matched
  std::string title;     // shown text; empty for document text entries
  std::optional<std::string> subtitle;  // the project name (not for projects, folders)
  std::optional<std::string> projectId;
  std::optional<std::string> taskId;
  std::optional<std::string> folderId;
  std::optional<std::string> heading;
  std::optional<int> headingOcc;
  int weight = 0;
  std::u16string haystackLower;  // prepared once for matching
  int haystackUtf16Length = 0;   // of `haystack`, the shown text
};

// Half-open [start, end) ranges in UTF-16 code units of the label.
using TextRanges = std::vector<std::pair<int, int>>;

struct SearchHit {
  const SearchEntry* entry = nullptr;  // points into the entries given to querySearch
  int score = 0;
  std::string label;
  TextRanges labelRanges;
};

struct SearchGroup {
  SearchKind kind = SearchKind::Project;
  std::vector<SearchHit> hits;
};

struct TextMatch {
  int score = 0;
  TextRanges ranges;
};

// Scores one lower-cased haystack against a lower-cased, trimmed query:
// equality, substring (start, word start, elsewhere) or, for haystacks of at
// most 80 characters, a greedy subsequence. nullopt when nothing matches.
std::optional<TextMatch> matchHaystack(std::u16string_view haystack, std::u16string_view query);

// Entries of the live workspace: per project (in store order) its name, its
// non-empty headings, its tasks with non-blank text and its document text;
// then the folders.
std::vector<SearchEntry> buildSearchEntries(const ProjectList& projects,
                                            const FolderList& folders, DocumentIndexCache& indexes);

// The entries of one project (name, headings, tasks, document text) and of
// one folder, appended in that order; buildSearchEntries is made of these.
void appendProjectSearchEntries(const Project& project, const DocumentIndex& index,
                                std::vector<SearchEntry>& entries);
void appendFolderSearchEntry(const Folder& folder, std::vector<SearchEntry>& entries);

// Hits grouped by kind (project, heading, task, text, folder), best first, at
// most `hitsPerGroup` each. A document text hit is dropped when its project
// already has another hit. `locale` orders equal scores of equal length.
// The same as rankMatches over matchEntries for searchKey(query).
std::vector<SearchGroup> querySearch(const std::vector<SearchEntry>& entries, std::string_view query,
                                     std::string_view locale, std::size_t hitsPerGroup = 6);

// The query as matching sees it: trimmed, then lower-cased. Empty matches
// nothing.
std::u16string searchKey(std::string_view query);

// An entry that matched a key: its score before the kind's weight and its
// first matched range, in UTF-16 units of the entry's text.
struct EntryMatch {
  std::uint32_t index = 0;  // into the entries matched
  int score = 0;
  int firstStart = 0;
  int firstEnd = 0;
  bool subsequence = false;  // else [firstStart, firstEnd) is the whole match
};

// Every entry that `key` (a searchKey) matches, in entry order.
std::vector<EntryMatch> matchEntries(const std::vector<SearchEntry>& entries, std::u16string_view key);

// What matchEntries(entries, key) answers, found by looking only at
// `earlier`: the matches, over the same entries, of a non-empty key that
// occurs in `key` at `offset`. Every entry that `key` matches, that key
// matches too (a substring of `key` occurs wherever `key` does, and is a
// subsequence wherever `key` is one), and `key` cannot start more than
// `offset` units before that key's first occurrence.
std::vector<EntryMatch> narrowMatches(const std::vector<SearchEntry>& entries, const std::vector<EntryMatch>& earlier,
                                      std::u16string_view key, std::size_t offset);

// The groups querySearch answers, from the matches of `key` among `entries`
// (as matchEntries gives them, in entry order).
std::vector<SearchGroup> rankMatches(const std::vector<SearchEntry>& entries, const std::vector<EntryMatch>& matches,
                                     std::u16string_view key, std::string_view locale, std::size_t hitsPerGroup = 6);

// The groups as sent to the interface.
nlohmann::json toJson(const std::vector<SearchGroup>& groups);

}  // namespace veltra
