/*
 * Checks how a typed query becomes ranked search groups. Small builders make projects and folders,
 * buildSearchEntries flattens them into entries, and querySearch trims and lower-cases the query,
 * scores the entries and groups the hits by kind. The scores come from matchHaystack, which is
 * tested alone first; the later tests build on its numbers and add what the query layer brings: a
 * weight per kind, hiding of repeated hits, snippets, group order and a limit on hits.
 */
#include "documents/search.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "documents/text_collation.h"

namespace veltra {
namespace {

using nlohmann::json;

json paragraphDoc(const std::vector<std::string>& paragraphs) {
  json blocks = json::array();
  for (const std::string& text : paragraphs) {
    // Each string becomes its own block with a single text node. The explicit json::array keeps
    // content a list even with one element, since nlohmann/json may read plain braces differently.
    blocks.push_back(json{{"type", "paragraph"}, {"content", json::array({json{{"type", "text"}, {"text", text}}})}});
  }
  return json{{"type", "doc"}, {"content", blocks}};
}

// Task ids are derived from the project id and a zero-based index, so the second task of "p1" is
// "p1-t1". Only id and text are set; the other task fields keep their defaults.
ProjectPtr project(const std::string& id, const std::string& name, const json& content,
                   const std::vector<std::string>& taskTexts = {}) {
  Project value;
  value.id = id;
  value.name = name;
  value.content = JsonText::fromJson(content);
  for (std::size_t i = 0; i < taskTexts.size(); ++i) {
    Task task;
    task.id = id + "-t" + std::to_string(i);
    task.text = taskTexts[i];
    value.tasks.push_back(std::make_shared<const Task>(task));
  }
  return std::make_shared<const Project>(std::move(value));
}

FolderPtr folder(const std::string& id, const std::string& name) {
  Folder value;
  value.id = id;
  value.name = name;
  return std::make_shared<const Folder>(value);
}

// The result points into the vector passed in and is valid only as long as that vector. A call on
// a temporary querySearch result is therefore usable only within the same expression. Returns null
// when no group has the kind.
const SearchGroup* group(const std::vector<SearchGroup>& groups, SearchKind kind) {
  for (const SearchGroup& g : groups) {
    if (g.kind == kind) return &g;
  }
  return nullptr;
}

// Every partial match adds three parts: a base for the match type (800 prefix, 600 word start, 400
// inside a word, 200 subsequence), 30 minus the match position, and 40 times query length over
// haystack length, rounded. "Replan" with "plan" matches at 2: 400 + 28 + round(160 ÷ 6) = 455. An
// exact match is a flat 1000.
TEST(MatchHaystack, ScoringRules) {
  struct Case {
    const char* haystack;
    const char* query;
    int score;
    TextRanges ranges;
  };
  const std::vector<Case> cases = {
      {"Plan", "plan", 1000, {{0, 4}}},
      {"Update design", "des", 632, {{7, 10}}},     // word start: 600 + 23 + round(40 × 3 ÷ 13)
      {"Update design", "ud", 236, {{0, 1}, {2, 3}}},  // subsequence: 200 + 30 + 6
      {"Planning", "plan", 800 + 30 + 20, {{0, 4}}},
      {"Replan", "plan", 400 + 28 + 27, {{2, 6}}},
      {"re-plan", "plan", 600 + 27 + 23, {{3, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.haystack) + " / " + c.query);
    // Both sides are lower-cased before the call, which is why "Plan" counts as an exact match for
    // "plan".
    const auto match = matchHaystack(lowerCaseUtf16(c.haystack), lowerCaseUtf16(c.query));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->score, c.score);
    EXPECT_EQ(match->ranges, c.ranges);
  }
  EXPECT_FALSE(matchHaystack(u"plan", u"").has_value());
  EXPECT_FALSE(matchHaystack(u"plan", u"x").has_value());
  // Subsequences are only tried on short haystacks.
  const std::u16string longText = u"u" + std::u16string(90, u'x') + u"d";
  EXPECT_FALSE(matchHaystack(longText, u"ud").has_value());
}

// The weight is added on top of the haystack score: 40 for a project (1000 + 40) and 30 for a task
// (632 + 30 and 236 + 30). A query of spaces only yields no groups at all.
TEST(QuerySearch, ScoresAddTheKindWeight) {
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries({project("p1", "Plan", emptyDocument(), {"Update design"})}, {}, indexes);
  const auto exact = querySearch(entries, "  PLAN ", "en");
  ASSERT_NE(group(exact, SearchKind::Project), nullptr);
  EXPECT_EQ(group(exact, SearchKind::Project)->hits[0].score, 1040);
  EXPECT_EQ(group(querySearch(entries, "des", "en"), SearchKind::Task)->hits[0].score, 662);
  EXPECT_EQ(group(querySearch(entries, "ud", "en"), SearchKind::Task)->hits[0].score, 266);
  EXPECT_TRUE(querySearch(entries, "   ", "en").empty());
}

// Project "a" matches by name, so its paragraph with the same word is left out, while "b" matches
// only in its text and keeps its hit. The range starts at 8 because "see the " is eight characters
// long.
TEST(QuerySearch, ProjectNameMatchHidesItsOwnTextHit) {
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries(
      {project("a", "Roadmap", paragraphDoc({"the roadmap for spring"})),
       project("b", "Notes", paragraphDoc({"see the roadmap"}))},
      {folder("f", "Roadmaps")}, indexes);
  const auto groups = querySearch(entries, "roadmap", "en");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].kind, SearchKind::Project);
  EXPECT_EQ(groups[1].kind, SearchKind::Text);
  ASSERT_EQ(groups[1].hits.size(), 1u);
  EXPECT_EQ(*groups[1].hits[0].entry->projectId, "b");
  EXPECT_EQ(groups[1].hits[0].label, "see the roadmap");
  EXPECT_EQ(groups[1].hits[0].labelRanges, (TextRanges{{8, 15}}));
  EXPECT_EQ(groups[2].kind, SearchKind::Folder);
}

TEST(QuerySearch, TextSnippetIsCutAroundTheFirstMatch) {
  const std::string before(50, 'a');
  const std::string after(100, 'b');
  DocumentIndexCache indexes;
  const auto entries =
      buildSearchEntries({project("a", "P", paragraphDoc({before + " needle " + after}))}, {}, indexes);
  const auto groups = querySearch(entries, "needle", "en");
  ASSERT_EQ(groups.size(), 1u);
  const SearchHit& hit = groups[0].hits[0];
  // 30 characters before the match and 60 after it, "…" on each cut side.
  EXPECT_EQ(hit.label, "\u2026" + std::string(29, 'a') + " needle " + std::string(59, 'b') + "\u2026");
  // The match position is counted in the cut label: one for the leading "…", 29 letters and a
  // space give 31, and "needle" adds six. The ellipsis counts as one unit although it takes three
  // bytes in UTF-8.
  EXPECT_EQ(hit.labelRanges, (TextRanges{{31, 37}}));
}

TEST(QuerySearch, HeadingEntriesAndGroupOrdering) {
  const json document = json{{"type", "doc"},
                             {"content", json::array({titledDocument("Alpha")["content"][0],
                                                      json{{"type", "heading"}, {"attrs", {{"level", 2}}}},
                                                      titledDocument("Alpine")["content"][0]})}};
  DocumentIndexCache indexes;
  std::vector<std::string> tasks;
  for (int i = 0; i < 8; ++i) tasks.push_back("al task " + std::to_string(i));
  tasks.push_back("al");
  tasks.push_back("al b");
  tasks.push_back("al a");
  const auto entries = buildSearchEntries({project("p", "Project", document, tasks)}, {}, indexes);
  const auto groups = querySearch(entries, "al", "en");
  const SearchGroup* headings = group(groups, SearchKind::Heading);
  ASSERT_NE(headings, nullptr);
  ASSERT_EQ(headings->hits.size(), 2u);
  EXPECT_EQ(headings->hits[0].entry->key, "h:p:0");  // "Alpha": same score, shorter label
  EXPECT_EQ(headings->hits[1].entry->key, "h:p:1");  // the empty heading is not counted
  EXPECT_EQ(headings->hits[1].entry->headingOcc, 1);
  const SearchGroup* taskHits = group(groups, SearchKind::Task);
  ASSERT_NE(taskHits, nullptr);
  // Eleven tasks match, but a group lists only its best six. The exact "al" leads; the shorter
  // labels "al a" and "al b" outrank the "al task" ones because the query covers more of them.
  ASSERT_EQ(taskHits->hits.size(), 6u);
  EXPECT_EQ(taskHits->hits[0].label, "al");
  EXPECT_EQ(taskHits->hits[1].label, "al a");  // equal score and length: locale order
  EXPECT_EQ(taskHits->hits[2].label, "al b");
  const json wire = toJson(groups);
  // Headings come first even though a task matches the query exactly, so the best hit does not
  // decide the order of these groups.
  EXPECT_EQ(wire[0]["kind"], "heading");
  EXPECT_EQ(wire[0]["hits"][0]["labelRanges"], json::parse("[[0,2]]"));
}

}  // namespace
}  // namespace veltra
