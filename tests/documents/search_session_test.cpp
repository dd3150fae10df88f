// The palette's search while typing: whatever the keystrokes (extending,
// deleting, editing inside, changing case, Unicode whose lower case changes
// length or form) and whatever changes in the workspace between them, a
// session that narrows from the previous keystroke answers exactly what a
// full search over freshly built entries answers.
#include "documents/search_session.h"

#include <functional>
#include <random>
#include <variant>

#include <gtest/gtest.h>

#include "documents/search_fixtures.h"

namespace veltra {
namespace {

using testing::searchProject;
using testing::searchState;

// Every shown hit with what the palette draws of it.
std::vector<std::string> shown(const std::vector<SearchGroup>& groups) {
  std::vector<std::string> out;
  for (const SearchGroup& group : groups) {
    for (const SearchHit& hit : group.hits) {
      // The score is part of the line, so two lists with the same labels in the same order still
      // differ if a narrowed match was scored differently.
      std::string line = std::string(toString(group.kind)) + " " + hit.entry->key + " " + std::to_string(hit.score) +
                         " [" + hit.label + "]";
      for (const auto& [from, to] : hit.labelRanges) line += " " + std::to_string(from) + "-" + std::to_string(to);
      out.push_back(std::move(line));
    }
  }
  return out;
}

// The reference answer. Index and entries are built anew on each call, so nothing can carry over
// from an earlier query or state.
std::vector<std::string> fullSearch(const StoreState& state, const std::string& query, std::size_t limit) {
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries(*state.projects, *state.folders, indexes);
  return shown(querySearch(entries, query, "en", limit));
}

// Mixes repeated words in several cases with letters that are awkward to lower-case. "İ" can
// become "i" plus a combining dot, three UTF-8 bytes instead of two, so a position in the
// lower-cased text need not be the same position in the original.
const std::string kLongText =
    "The budget review for the Quarterly Plan moved to Thursday; Straße und Maße, ΟΔΟΣ Σοφίας, İstanbul office. "
    "Then the BUDGET was reviewed again by the budgeting team (budget-review, budget_review).";

// Each project covers a different difficulty: p1 a long text and a subsequence match ("bdgt"), p3
// letters whose case mapping is irregular, p4 a word behind 90 filler characters and a blank task,
// and p5 a title, text and tasks that all spell the same word and so compete closely in the
// ranking.
StoreState workspace() {
  Folder shelf;
  shelf.id = "f1";
  shelf.name = "Budget Shelf";
  return searchState(
      {searchProject("p1", "Budget 2025", kLongText, {"Review budget", "Plan the launch", "bdgt short", "ΟΔΟΣ"}),
       searchProject("p2", "Launch plan", "Short text about buds and plans.", {"Budapest trip", "buddy call"}),
       searchProject("p3", "İstanbul", "İİİ and iii and Iİ; STRASSE strasse straße.", {"Straße", "İs it"}),
       searchProject("p4", "Notes", std::string(90, 'x') + " budget " + std::string(10, 'y'), {"  ", "x"}),
       searchProject("p5", "Budget", "budget", {"budget", "BUDGET"})},
      {std::make_shared<const Folder>(shelf)});
}

// A keystroke, or a change of the workspace between two keystrokes.
using Step = std::variant<std::string, std::function<StoreState(const StoreState&)>>;

// Only the project with this id becomes a new object; the others keep their pointers. The lists
// themselves are new objects even if no id matches, and searchState resets the rest of the state
// to its initial values.
StoreState renamed(const StoreState& state, const std::string& id, const std::string& name) {
  std::vector<ProjectPtr> projects = state.projects->toVector();
  for (ProjectPtr& project : projects) {
    if (project->id != id) continue;
    Project changed = *project;
    changed.name = name;
    project = std::make_shared<const Project>(std::move(changed));
  }
  return searchState(std::move(projects), *state.folders);
}

StoreState without(const StoreState& state, const std::string& id) {
  std::vector<ProjectPtr> projects = state.projects->toVector();
  std::erase_if(projects, [&](const ProjectPtr& project) { return project->id == id; });
  return searchState(std::move(projects), *state.folders);
}

// Inserts in second place, so every later project shifts and remembered positions would no longer
// fit. The list must not be empty, because the insertion point is one past its first element.
StoreState withProject(const StoreState& state, ProjectPtr added) {
  std::vector<ProjectPtr> projects = state.projects->toVector();
  projects.insert(projects.begin() + 1, std::move(added));
  return searchState(std::move(projects), *state.folders);
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// A string literal converts to the keystroke alternative of Step and a lambda to the workspace
// change. Each keystroke gives the whole text in the box, not the added character, so jumps such
// as "budge" to "bud ge" can be written directly.
const std::vector<Sequence> kSequences = {
    {"typing", {"b", "bu", "bud", "budg", "budge", "budget", "budget ", "budget r", "budget review"}},
    {"deleting", {"budget review", "budget revie", "budget", "bud", "b", "", "b"}},
    {"editing inside", {"pla", "xpla", "xplan", "plan", "pan", "plan", "budge", "bud ge", "budget"}},
    {"case changes", {"Bud", "BUD", "bUDG", "BUDGET", "budget", "BuDgEt ReViEw"}},
    {"spaces around", {" b", " bu ", "bu", "bu  ", "  bu r", "bu r"}},
    {"subsequences", {"b", "bd", "bdg", "bdgt", "bdgtx", "q", "qz", "qzx", "xy", "xxy"}},
    {"equal to a haystack", {"budge", "budget", "budget 2", "budget 2025", "budget 20255"}},
    {"unicode case", {"ο", "οδ", "οδο", "οδος", "ΟΔΟΣ", "ΟΔΟΣ Σ", "ΟΔΟΣ ΣΟΦΊΑΣ", "σ", "ς"}},
    {"dotted capital I", {"i", "İ", "İs", "is", "i̇", "i̇s", "İİ", "ii"}},
    {"sharp s", {"s", "st", "stra", "straß", "strasse", "STRASSE", "STRAẞE", "ß", "ss"}},
    {"same query twice", {"plan", "plan", "plan "}},
    {"workspace changes",
     {"bud", "buda",
      [](const StoreState& s) { return renamed(s, "p4", "Budapest notes"); }, "budap", "budape",
      [](const StoreState& s) { return without(s, "p2"); }, "budapes", "budapest",
      [](const StoreState& s) { return withProject(s, searchProject("p6", "Budapest", "budapest budapest")); },
      "budapest ", "budapest",
      [](const StoreState& s) { return renamed(s, "p6", "Elsewhere"); }, "budapestx", "budapest"}},
};

TEST(SearchSession, AnswersWhatAFullSearchAnswersWhateverIsTyped) {
  for (const Sequence& sequence : kSequences) {
    StoreState state = workspace();
    // One session per sequence, kept across its steps, since what it remembers from the previous
    // keystroke is what is being tested.
    SearchSession session;
    std::string typed;
    for (const Step& step : sequence.steps) {
      // A change only replaces the state. The session learns of it at the next keystroke, when the
      // new state is passed to search.
      if (const auto* change = std::get_if<1>(&step)) {
        state = (*change)(state);
        continue;
      }
      typed = std::get<std::string>(step);
      // The same session answers each query twice, first with 6 and then with 1000. If it
      // remembered only the hits it had shown, the second answer would be too short.
      for (const std::size_t limit : {std::size_t{6}, std::size_t{1000}}) {
        EXPECT_EQ(shown(session.search(state, typed, "en", limit)), fullSearch(state, typed, limit))
            << sequence.name << ": \"" << typed << "\" limit " << limit;
      }
    }
  }
}

TEST(SearchSession, RandomEditsAgreeWithAFullSearch) {
  const std::vector<std::string> pieces = {"b", "u", "d", "g", "e", "t", " ", "r", "B", "U", "x", "Σ", "ς", "İ", "ß", "a"};
  // With a fixed seed, std::mt19937 yields the same numbers on every run, so a failing step can be
  // reproduced.
  std::mt19937 random(12345);
  StoreState state = workspace();
  SearchSession session;
  std::string typed;
  for (int step = 0; step < 400; ++step) {
    // Values 0 to 5 append a piece, 6 and 7 delete, 8 clears and 9 renames a project. With nothing
    // typed, 6 and 7 fall through to the rename as well.
    const unsigned action = random() % 10;
    if (action < 6) {
      typed += pieces[random() % pieces.size()];
    } else if (action < 8 && !typed.empty()) {
      // Back to the previous character boundary.
      do typed.pop_back();
      while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80);
    } else if (action == 8) {
      typed.clear();
    } else {
      // The new name contains the text typed so far, so the change tends to affect the very
      // results being compared.
      state = renamed(state, "p" + std::to_string(1 + random() % 5), typed + " renamed");
    }
    EXPECT_EQ(shown(session.search(state, typed, "en", 1000)), fullSearch(state, typed, 1000))
        << "step " << step << ": \"" << typed << "\"";
  }
}

TEST(SearchSession, AnExtendingKeystrokeLooksOnlyAtThePreviousMatches) {
  const StoreState state = workspace();
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries(*state.projects, *state.folders, indexes);
  SearchSession session;

  session.search(state, "bud", "en", 6);
  EXPECT_EQ(session.lastScanned(), entries.size());
  session.search(state, "Budg", "en", 6);
  // "Budg" extends "bud" despite the capital, so the number of entries looked at must equal the
  // number that matched "bud", counted here independently.
  EXPECT_EQ(session.lastScanned(), matchEntries(entries, searchKey("bud")).size());
  // Guards the check above: if every entry matched "bud", narrowing and a full scan would give the
  // same count.
  EXPECT_LT(session.lastScanned(), entries.size());
  // Not an extension: every entry again.
  session.search(state, "bug", "en", 6);
  EXPECT_EQ(session.lastScanned(), entries.size());
}

TEST(SearchSession, ChangedEntriesAreMatchedAfreshEvenForAnExtendingKeystroke) {
  const StoreState before = workspace();
  SearchSession session;
  session.search(before, "bud", "en", 6);
  // The title "Notes" did not match "bud", but "Budapest notes" matches "buda". Narrowing from the
  // previous matches would miss it, although the query is a plain extension.
  const StoreState after = renamed(before, "p4", "Budapest notes");
  DocumentIndexCache indexes;
  const auto entries = buildSearchEntries(*after.projects, *after.folders, indexes);

  EXPECT_EQ(shown(session.search(after, "buda", "en", 6)), fullSearch(after, "buda", 6));
  EXPECT_EQ(session.lastScanned(), entries.size());
  // One build for each of the two states.
  EXPECT_EQ(session.buildCount(), 2u);
}

}  // namespace
}  // namespace veltra
