/*
 * Answers the two mention queries, candidates for the picker and backlinks of a task, and turns
 * their results into JSON. Candidates come from MentionCandidateCache, and backlinks from the
 * mention counts in the document indexes.
 */
#include "documents/mentions.h"

#include <algorithm>
#include <memory>

#include "documents/mention_candidate_cache.h"
#include "documents/text_collation.h"

namespace veltra {

std::vector<MentionCandidate> mentionCandidates(const ProjectList& projects, std::string_view query,
                                                std::string_view locale, std::size_t limit) {
  // The cache lives for this call alone, so the labels and sort keys of all tasks are computed
  // anew and the list is copied; repeated queries are cheaper on a lasting cache.
  MentionCandidateCache cache;
  return cache.candidates(std::make_shared<const ProjectList>(projects), query, locale, limit);
}

std::vector<BacklinkEntry> backlinks(const ProjectList& projects, std::string_view taskId,
                                     std::string_view locale, DocumentIndexCache& indexes) {
  std::vector<BacklinkEntry> entries;
  const std::string id(taskId);
  for (const ProjectPtr& project : projects) {
    const auto index = indexes.indexFor(project->id, project->content);
    const auto it = index->mentionCounts.find(id);
    if (it != index->mentionCounts.end() && it->second > 0) entries.push_back({project->id, project->name, it->second});
  }
  const LocaleCollator collator(locale);
  // Counts 1, 3, 3 become 3, 3, 1; projects equal in count and name keep their order in the list.
  std::stable_sort(entries.begin(), entries.end(), [&](const BacklinkEntry& a, const BacklinkEntry& b) {
    if (a.count != b.count) return a.count > b.count;
    return collator.compare(a.projectName, b.projectName) < 0;
  });
  return entries;
}

nlohmann::json toJson(const std::vector<MentionCandidate>& candidates) {
  // Starting from an explicit array makes an empty result "[]" instead of null.
  nlohmann::json out = nlohmann::json::array();
  for (const MentionCandidate& c : candidates) {
    out.push_back({{"id", c.id}, {"label", c.label}, {"projectId", c.projectId}, {"projectName", c.projectName},
                   {"status", toString(c.status)}});
  }
  return out;
}

nlohmann::json toJson(const std::vector<BacklinkEntry>& entries) {
  nlohmann::json out = nlohmann::json::array();
  for (const BacklinkEntry& e : entries) {
    out.push_back({{"projectId", e.projectId}, {"projectName", e.projectName}, {"count", e.count}});
  }
  return out;
}

}  // namespace veltra
