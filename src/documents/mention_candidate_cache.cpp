/*
 * Answers picker queries from a list of prepared task entries that outlives the call. candidates()
 * first has refresh() bring the entries in line with the given projects and locale, then filters
 * them by substring and sorts as much as the limit asks for. Entries follow project and task
 * order, which later settles ties.
 */
#include "documents/mention_candidate_cache.h"

#include <algorithm>
#include <unordered_map>

#include "documents/text_collation.h"
#include "documents/utf8_text.h"

namespace veltra {

void MentionCandidateCache::refresh(const std::shared_ptr<const ProjectList>& projects,
                                    std::string_view locale) {
  // The same list pointer and locale mean nothing to rebuild, the usual case while a query is
  // being typed.
  if (projects == projects_ && locale == locale_) return;
  const bool sameLocale = locale == locale_;
  const LocaleCollator collator(locale);
  std::unordered_map<std::string_view, Entry*> previous;
  previous.reserve(entries_.size());
  // The keys are views into task ids that the old entries keep alive, so `entries_` must not be
  // replaced until the lookups are done.
  for (Entry& entry : entries_) previous.emplace(entry.task->id, &entry);
  std::vector<Entry> next;
  next.reserve(entries_.size());
  const ProjectList none;
  for (const ProjectPtr& project : projects ? *projects : none) {
    for (const TaskPtr& task : project->tasks) {
      const auto it = previous.find(task->id);
      if (it != previous.end() && it->second->task == task) {
        Entry& kept = *it->second;
        // Sort keys hold for one locale. A new one is computed here, before the label it is made
        // from is moved away below.
        std::string key = sameLocale ? std::move(kept.sortKey) : collator.sortKey(kept.label);
        // The project is taken from the new list even for a kept task, as its name may have
        // changed.
        next.push_back({project, task, std::move(kept.label), std::move(kept.lower), std::move(key)});
        continue;
      }
      std::string label(trimText(task->text));
      if (label.empty()) continue;
      std::u16string lower = lowerCaseUtf16(label);
      std::string key = collator.sortKey(label);
      next.push_back({project, task, std::move(label), std::move(lower), std::move(key)});
    }
  }
  entries_ = std::move(next);
  projects_ = projects;
  locale_ = std::string(locale);
}

std::vector<MentionCandidate> MentionCandidateCache::candidates(
    const std::shared_ptr<const ProjectList>& projects, std::string_view query, std::string_view locale,
    std::size_t limit) {
  refresh(projects, locale);
  const std::u16string q = lowerCaseUtf16(trimText(query));
  struct Ranked {
    const Entry* entry = nullptr;
    bool startsWithQuery = false;
    std::size_t order = 0;  // store order, the last tie-break
  };
  std::vector<Ranked> ranked;
  for (const Entry& entry : entries_) {
    // An empty query matches every entry, and none is then ranked as a prefix match.
    const std::size_t at = q.empty() ? 0 : entry.lower.find(q);
    if (at == std::u16string::npos) continue;
    ranked.push_back({&entry, !q.empty() && at == 0, ranked.size()});
  }
  // For "re", an open "Report" comes before an open "Store", and a done "Report" comes after both.
  // The final comparison by order makes the result repeatable, because partial_sort is not stable.
  const auto before = [&](const Ranked& a, const Ranked& b) {
    const bool aDone = a.entry->task->status == TaskStatus::Done;
    const bool bDone = b.entry->task->status == TaskStatus::Done;
    if (aDone != bDone) return !aDone;
    if (a.startsWithQuery != b.startsWithQuery) return a.startsWithQuery;
    const int byLabel = a.entry->sortKey.compare(b.entry->sortKey);
    if (byLabel != 0) return byLabel < 0;
    return a.order < b.order;
  };
  // Only the first `limit` are answered: the rest need no order.
  const std::size_t kept = std::min(limit, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), before);
  std::vector<MentionCandidate> result;
  result.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const Entry& entry = *ranked[i].entry;
    result.push_back({entry.task->id, entry.label, entry.project->id, entry.project->name, entry.task->status});
  }
  return result;
}

}  // namespace veltra
