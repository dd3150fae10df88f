/*
 * Builds searchable entries from projects and folders, scores them against a lower-cased key and
 * ranks the hits by kind. Matching makes small records holding an index, a score and a first
 * range; rankMatches then picks the candidates worth showing and builds labels and full ranges for
 * those. Records and hits refer back into the entry vector, so it must stay alive and unchanged
 * until toJson has run. Matching and ranking need the same key, because ranking matches again and
 * relies on success.
 */
#include "documents/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_set>

#include "documents/text_collation.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

// Counted in UTF-16 units of the lower-cased text, like the two snippet margins below are counted
// in units of the shown text.
constexpr std::size_t kSubsequenceLimit = 80;
constexpr int kSnippetBefore = 30;
constexpr int kSnippetAfter = 60;
// The order in which rankMatches emits its groups. The size also sizes the per-kind table there,
// which is indexed by enum value, so a new SearchKind needs a place here too.
constexpr std::array<SearchKind, 5> kGroupOrder = {SearchKind::Project, SearchKind::Heading, SearchKind::Task,
                                                   SearchKind::Text, SearchKind::Folder};

// Added to the match score in rankMatches. A group holds one kind, so the weight shifts the whole
// group equally and shows in the reported score without changing the order inside it.
int weightOf(SearchKind kind) {
  switch (kind) {
    case SearchKind::Project: return 40;
    case SearchKind::Task: return 30;
    case SearchKind::Heading: return 25;
    case SearchKind::Folder: return 10;
    case SearchKind::Text: return 0;
  }
  return 0;
}

// Whitespace as a script engine's \s sees it, and the word separators.
bool startsWordAfter(char16_t c) {
  switch (c) {
    case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r': case u'\u00A0': case u'\u1680':
    case u'\u2028': case u'\u2029': case u'\u202F': case u'\u205F': case u'\u3000': case u'\uFEFF':
    case u'-': case u'_': case u'/': case u'.': case u',': case u':': case u';': case u'(': case u')':
    case u'[': case u']': case u'{': case u'}': case u'\'': case u'"':
      return true;
    default:
      // The block of Unicode spaces from en quad to hair space.
      return c >= u'\u2000' && c <= u'\u200A';
  }
}

int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

SearchEntry makeEntry(SearchKind kind, std::string key, std::string haystack) {
  SearchEntry entry;
  entry.kind = kind;
  entry.key = std::move(key);
  // Both derived values are taken before haystack is moved away. The length is that of the
  // original text, since lower-casing can change the number of units.
  entry.haystackLower = lowerCaseUtf16(haystack);
  entry.haystackUtf16Length = static_cast<int>(utf16Length(haystack));
  entry.haystack = std::move(haystack);
  entry.weight = weightOf(kind);
  return entry;
}

// The text window around the first range, with "…" where it was cut.
std::pair<std::string, TextRanges> snippet(const std::string& text, const TextRanges& ranges) {
  const std::u16string full = toUtf16(text);
  // The ranges must not be empty, as the window is laid around the first one. For a first range of
  // [50, 55) in 200 units, start is 20 and end is 115.
  const int length = static_cast<int>(full.size());
  const int start = std::max(0, ranges.front().first - kSnippetBefore);
  const int end = std::min(length, ranges.front().second + kSnippetAfter);
  std::u16string label;
  if (start > 0) label += u'\u2026';
  // Maps text offsets to label offsets: the cut part is subtracted and a leading ellipsis adds one
  // unit. With start at 20 the shift is -19, so [50, 55) becomes [31, 36).
  const int shift = (start > 0 ? 1 : 0) - start;
  // A window starting past the end of the text adds nothing; substr would throw there.
  if (start < end) label += full.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  if (end < length) label += u'\u2026';
  TextRanges kept;
  for (const auto& [from, to] : ranges) {
    // Ranges that are not wholly inside the window are dropped, so the label has no marks for text
    // it does not show.
    if (from >= start && to <= end) kept.emplace_back(from + shift, to + shift);
  }
  return {toUtf8(label), std::move(kept)};
}

}  // namespace

std::string_view toString(SearchKind kind) {
  switch (kind) {
    case SearchKind::Project: return "project";
    case SearchKind::Heading: return "heading";
    case SearchKind::Task: return "task";
    case SearchKind::Text: return "text";
    case SearchKind::Folder: return "folder";
  }
  return "project";
}

namespace {

// The score of a match and where its first range lies; what ranking needs,
// found without allocating.
struct MatchScore {
  int score = 0;
  int firstStart = 0;
  int firstEnd = 0;
  bool subsequence = false;  // else one range covers the whole match
};

// `earliest`: where the first occurrence of `q` can start at the earliest (0
// when nothing is known).
std::optional<MatchScore> scoreHaystack(std::u16string_view h, std::u16string_view q, std::size_t earliest = 0) {
  // An empty key would otherwise be found at position 0 of any text.
  if (q.empty()) return std::nullopt;
  const int hl = static_cast<int>(h.size());
  const int ql = static_cast<int>(q.size());
  // Tested before the substring search, which would also succeed here but score the text as a mere
  // prefix match.
  if (h == q) return MatchScore{1000, 0, hl};
  // At most 40, as a matching key is no longer than the text. Together with the position bonus of
  // at most 30 this stays below the gaps between the base scores, so a better kind of match
  // outranks a worse one: a subsequence reaches at most 270, below 400.
  const auto lengthBonus = [&] { return roundHalfUp(40.0 * ql / std::max(hl, 1)); };
  // A start later than the true first occurrence would change the score, so earliest has to be a
  // proven lower bound. It saves scanning and does not alter the result.
  if (const std::size_t found = h.find(q, earliest); found != std::u16string_view::npos) {
    const int p = static_cast<int>(found);
    // For "map" in "road map", p is 5 and the space before it selects 600; the bonuses add 25 and
    // 15, giving 640. For "road" in "roadmap" the result is 800 + 30 + 23 = 853.
    const int base = p == 0 ? 800 : (startsWordAfter(h[found - 1]) ? 600 : 400);
    return MatchScore{base + std::max(0, 30 - p) + lengthBonus(), p, p + ql};
  }
  // Long texts contain the letters of most short keys somewhere in order, so scattered matches are
  // accepted in short texts only.
  if (h.size() > kSubsequenceLimit) return std::nullopt;
  std::size_t from = 0;
  int first = -1;
  // Taking the earliest place for each unit finds a subsequence whenever one exists. "rmp" in
  // "roadmap" lands on 0, 4 and 6 and scores 200 + 30 + 17 = 247.
  for (const char16_t c : q) {
    const std::size_t at = h.find(c, from);
    if (at == std::u16string_view::npos) return std::nullopt;
    if (first < 0) first = static_cast<int>(at);
    from = at + 1;
  }
  return MatchScore{200 + std::max(0, 30 - first) + lengthBonus(), first, first + 1, true};
}

// UTF-16 length of a text hit's snippet label, without building it.
int snippetLength(int textLength, int firstStart, int firstEnd) {
  // Has to use the same window arithmetic as snippet, because rankMatches orders hits by this
  // number before their labels exist. A range of [50, 55) in 200 units gives 1 + 95 + 1 = 97.
  const int start = std::max(0, firstStart - kSnippetBefore);
  const int end = std::min(textLength, firstEnd + kSnippetAfter);
  return (start > 0 ? 1 : 0) + std::max(0, end - start) + (end < textLength ? 1 : 0);
}

}  // namespace

std::optional<TextMatch> matchHaystack(std::u16string_view h, std::u16string_view q) {
  const auto scored = scoreHaystack(h, q);
  if (!scored) return std::nullopt;
  if (!scored->subsequence) return TextMatch{scored->score, {{scored->firstStart, scored->firstEnd}}};
  TextRanges ranges;
  // Repeats the greedy walk of scoreHaystack, this time recording one range per unit. No check for
  // a failed find is needed, since the same walk has just succeeded.
  std::size_t from = 0;
  for (const char16_t c : q) {
    const std::size_t at = h.find(c, from);
    ranges.emplace_back(static_cast<int>(at), static_cast<int>(at) + 1);
    from = at + 1;
  }
  return TextMatch{scored->score, std::move(ranges)};
}

void appendProjectSearchEntries(const Project& project, const DocumentIndex& index,
                                std::vector<SearchEntry>& entries) {
  SearchEntry named = makeEntry(SearchKind::Project, "p:" + project.id, project.name);
  named.title = project.name;
  named.projectId = project.id;
  entries.push_back(std::move(named));

  for (const DocumentHeading& heading : index.headings) {
    SearchEntry entry =
        makeEntry(SearchKind::Heading, "h:" + project.id + ":" + std::to_string(heading.occurrence), heading.text);
    entry.title = heading.text;
    entry.subtitle = project.name;
    entry.projectId = project.id;
    entry.heading = heading.text;
    entry.headingOcc = heading.occurrence;
    entries.push_back(std::move(entry));
  }
  for (const TaskPtr& task : project.tasks) {
    // The trimmed text serves as both haystack and title, so match offsets fit the label without
    // any shift.
    const std::string text(trimText(task->text));
    if (text.empty()) continue;
    SearchEntry entry = makeEntry(SearchKind::Task, "t:" + task->id, text);
    entry.title = text;
    entry.subtitle = project.name;
    entry.projectId = project.id;
    entry.taskId = task->id;
    entries.push_back(std::move(entry));
  }
  if (!index.plainText.empty()) {
    // The title stays empty; rankMatches makes the label from a snippet of the haystack instead.
    SearchEntry entry = makeEntry(SearchKind::Text, "x:" + project.id, index.plainText);
    entry.subtitle = project.name;
    entry.projectId = project.id;
    entries.push_back(std::move(entry));
  }
}

void appendFolderSearchEntry(const Folder& folder, std::vector<SearchEntry>& entries) {
  // With no projectId set, a folder hit cannot suppress the text hit of a project.
  SearchEntry entry = makeEntry(SearchKind::Folder, "f:" + folder.id, folder.name);
  entry.title = folder.name;
  entry.folderId = folder.id;
  entries.push_back(std::move(entry));
}

std::vector<SearchEntry> buildSearchEntries(const ProjectList& projects,
                                            const FolderList& folders, DocumentIndexCache& indexes) {
  std::vector<SearchEntry> entries;
  for (const ProjectPtr& project : projects) {
    // Appending project by project keeps the entries of one project adjacent, which lets
    // rankMatches skip repeated set inserts.
    appendProjectSearchEntries(*project, *indexes.indexFor(project->id, project->content), entries);
  }
  for (const FolderPtr& folder : folders) appendFolderSearchEntry(*folder, entries);
  return entries;
}

std::u16string searchKey(std::string_view query) { return lowerCaseUtf16(trimText(query)); }

std::vector<EntryMatch> matchEntries(const std::vector<SearchEntry>& entries, std::u16string_view key) {
  std::vector<EntryMatch> matches;
  if (key.empty()) return matches;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (const auto match = scoreHaystack(entries[i].haystackLower, key)) {
      // The score is stored without the kind's weight, which rankMatches adds; storing it weighted
      // would count it twice.
      matches.push_back({static_cast<std::uint32_t>(i), match->score, match->firstStart, match->firstEnd,
                         match->subsequence});
    }
  }
  return matches;
}

std::vector<EntryMatch> narrowMatches(const std::vector<SearchEntry>& entries, const std::vector<EntryMatch>& earlier,
                                      std::u16string_view key, std::size_t offset) {
  std::vector<EntryMatch> matches;
  if (key.empty()) return matches;
  for (const EntryMatch& before : earlier) {
    // The key's first occurrence holds the earlier key `offset` units in, so
    // it starts no sooner than `offset` before the earlier key's first one.
    const auto start = static_cast<std::size_t>(before.firstStart);
    // If the earlier key starts at 9 and lies 4 units into the new key, the search can begin at 5.
    // A subsequence match gives no such bound, and a start below offset would wrap around in
    // unsigned arithmetic, so both begin at 0.
    const std::size_t from = before.subsequence || start < offset ? 0 : start - offset;
    if (const auto match = scoreHaystack(entries[before.index].haystackLower, key, from)) {
      matches.push_back({before.index, match->score, match->firstStart, match->firstEnd, match->subsequence});
    }
  }
  return matches;
}

std::vector<SearchGroup> rankMatches(const std::vector<SearchEntry>& entries, const std::vector<EntryMatch>& matches,
                                     std::u16string_view key, std::string_view locale, std::size_t hitsPerGroup) {
  // Labels and ranges are made only for the hits that can be shown.
  struct Candidate {
    // Points into the caller's entries and is handed on to SearchHit, so the returned groups
    // depend on that vector too.
    const SearchEntry* entry;
    int score;
    int labelLength;
  };
  std::array<std::vector<Candidate>, kGroupOrder.size()> byKind;
  std::unordered_set<std::string_view> projectsWithOtherHits;
  // A project's entries lie together, so most inserts would repeat the last.
  const std::string* lastProjectWithHit = nullptr;
  for (const EntryMatch& match : matches) {
    const SearchEntry& entry = entries[match.index];
    int labelLength = entry.haystackUtf16Length;
    // Text hits are compared by the length of their snippet; for the other kinds haystack and
    // title are the same text, so its length is the label's.
    if (entry.kind == SearchKind::Text) {
      labelLength = snippetLength(entry.haystackUtf16Length, match.firstStart, match.firstEnd);
    } else if (entry.kind != SearchKind::Folder && entry.projectId &&
               (!lastProjectWithHit || *entry.projectId != *lastProjectWithHit)) {
      // The set holds views into the entries' own strings, which stay put during this call.
      projectsWithOtherHits.insert(*entry.projectId);
      lastProjectWithHit = &*entry.projectId;
    }
    byKind[static_cast<std::size_t>(entry.kind)].push_back({&entry, match.score + entry.weight, labelLength});
  }
  // Done after the loop, so the outcome does not depend on whether a text match comes before or
  // after its project's other matches. Text entries carry a projectId, which makes the dereference
  // valid.
  std::erase_if(byKind[static_cast<std::size_t>(SearchKind::Text)], [&](const Candidate& candidate) {
    return projectsWithOtherHits.contains(*candidate.entry->projectId);
  });

  std::optional<LocaleCollator> collator;
  std::vector<SearchGroup> groups;
  for (const SearchKind kind : kGroupOrder) {
    std::vector<Candidate>& candidates = byKind[static_cast<std::size_t>(kind)];
    // A limit of zero has to stop here, because hitsPerGroup - 1 below would wrap around.
    if (candidates.empty() || hitsPerGroup == 0) continue;
    const auto before = [](const Candidate& a, const Candidate& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.labelLength < b.labelLength;
    };
    // Keep what ranks ahead of the last place shown, and everything tied
    // with it: only the locale order of the labels can part those.
    if (candidates.size() > hitsPerGroup) {
      // nth_element shuffles its input, so it works on a copy; candidates stay in entry order,
      // which the stable sort uses for complete ties. With a limit of 2 and scores 900, 850, 850,
      // 700 at equal lengths, the last place is 850, so 700 goes and three remain to be sorted.
      std::vector<Candidate> ranked = candidates;
      std::nth_element(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(hitsPerGroup - 1), ranked.end(),
                       before);
      const Candidate last = ranked[hitsPerGroup - 1];
      std::erase_if(candidates, [&](const Candidate& candidate) { return before(last, candidate); });
    }
    std::vector<SearchHit> hits;
    hits.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
      // Dereferenced below without a check: the entry is here because this key matched it, and the
      // scoring is the same.
      auto match = matchHaystack(candidate.entry->haystackLower, key);
      SearchHit hit{candidate.entry, candidate.score, candidate.entry->title, std::move(match->ranges)};
      if (kind == SearchKind::Text) std::tie(hit.label, hit.labelRanges) = snippet(candidate.entry->haystack, hit.labelRanges);
      hits.push_back(std::move(hit));
    }
    // Indices are sorted instead of hits, because the comparison reads candidates and hits at the
    // same position and the two must stay parallel.
    std::vector<std::size_t> order(hits.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (before(candidates[a], candidates[b])) return true;
      if (before(candidates[b], candidates[a])) return false;
      // Created at the first tie in score and length, then shared by the remaining groups; a query
      // without such ties needs no collator.
      if (!collator) collator.emplace(locale);
      return collator->compare(hits[a].label, hits[b].label) < 0;
    });
    std::vector<SearchHit> best;
    // An index occurs once in order, so no hit is moved from twice.
    for (std::size_t i = 0; i < order.size() && best.size() < hitsPerGroup; ++i) best.push_back(std::move(hits[order[i]]));
    groups.push_back({kind, std::move(best)});
  }
  return groups;
}

std::vector<SearchGroup> querySearch(const std::vector<SearchEntry>& entries, std::string_view query,
                                     std::string_view locale, std::size_t hitsPerGroup) {
  const std::u16string key = searchKey(query);
  return rankMatches(entries, matchEntries(entries, key), key, locale, hitsPerGroup);
}

json toJson(const std::vector<SearchGroup>& groups) {
  json out = json::array();
  for (const SearchGroup& group : groups) {
    json hits = json::array();
    for (const SearchHit& hit : group.hits) {
      const SearchEntry& entry = *hit.entry;
      json item{{"kind", toString(entry.kind)}, {"key", entry.key},     {"title", entry.title},
                {"score", hit.score},            {"label", hit.label}, {"labelRanges", json::array()}};
      // Written as a two-number array, for example [31, 36], in UTF-16 units of the label.
      for (const auto& [from, to] : hit.labelRanges) item["labelRanges"].push_back({from, to});
      // Optional fields that are unset are left out of the object rather than sent as null.
      if (entry.subtitle) item["subtitle"] = *entry.subtitle;
      if (entry.projectId) item["projectId"] = *entry.projectId;
      if (entry.taskId) item["taskId"] = *entry.taskId;
      if (entry.folderId) item["folderId"] = *entry.folderId;
      if (entry.heading) item["heading"] = *entry.heading;
      if (entry.headingOcc) item["headingOcc"] = *entry.headingOcc;
      hits.push_back(std::move(item));
    }
    out.push_back(json{{"kind", toString(group.kind)}, {"hits", std::move(hits)}});
  }
  return out;
}

}  // namespace veltra
