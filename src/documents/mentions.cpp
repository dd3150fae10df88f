#include "documents/mentions.h"

#include <algorithm>

#include "documents/text_collation.h"
#include "documents/utf8_text.h"

namespace veltra {

std::vector<MentionCandidate> mentionCandidates(const std::vector<ProjectPtr>& projects, std::string_view query,
                                                std::string_view locale, std::size_t limit) {
  const std::u16string q = lowerCaseUtf16(trimText(query));
  struct Ranked {
    MentionCandidate candidate;
    bool startsWithQuery = false;
  };
  std::vector<Ranked> ranked;
  for (const ProjectPtr& project : projects) {
    for (const TaskPtr& task : project->tasks) {
      const std::string label(trimText(task->text));
      if (label.empty()) continue;
      const std::u16string lower = lowerCaseUtf16(label);
      const std::size_t at = q.empty() ? 0 : lower.find(q);
      if (at == std::u16string::npos) continue;
      ranked.push_back({{task->id, label, project->id, project->name, task->status}, !q.empty() && at == 0});
    }
  }
  const LocaleCollator collator(locale);
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
    const bool aDone = a.candidate.status == TaskStatus::Done;
    const bool bDone = b.candidate.status == TaskStatus::Done;
    if (aDone != bDone) return !aDone;
    if (a.startsWithQuery != b.startsWithQuery) return a.startsWithQuery;
    return collator.compare(a.candidate.label, b.candidate.label) < 0;
  });
  std::vector<MentionCandidate> result;
  for (std::size_t i = 0; i < ranked.size() && i < limit; ++i) result.push_back(std::move(ranked[i].candidate));
  return result;
}

std::vector<BacklinkEntry> backlinks(const std::vector<ProjectPtr>& projects, std::string_view taskId,
                                     std::string_view locale, DocumentIndexCache& indexes) {
  std::vector<BacklinkEntry> entries;
  const std::string id(taskId);
  for (const ProjectPtr& project : projects) {
    const auto index = indexes.indexFor(project->id, project->content);
    const auto it = index->mentionCounts.find(id);
    if (it != index->mentionCounts.end() && it->second > 0) entries.push_back({project->id, project->name, it->second});
  }
  const LocaleCollator collator(locale);
  std::stable_sort(entries.begin(), entries.end(), [&](const BacklinkEntry& a, const BacklinkEntry& b) {
    if (a.count != b.count) return a.count > b.count;
    return collator.compare(a.projectName, b.projectName) < 0;
  });
  return entries;
}

nlohmann::json toJson(const std::vector<MentionCandidate>& candidates) {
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
