/*
 * Tests that SearchEntryCache keeps its entries while the project and folder lists stay the same,
 * and otherwise gives what a fresh buildSearchEntries gives. Entries are compared as key and
 * haystack, and buildCount tells whether a call rebuilt them.
 */
#include "documents/search_entry_cache.h"

#include <gtest/gtest.h>

#include "documents/search_fixtures.h"

namespace veltra {
namespace {

using testing::searchProject;
using testing::searchState;

std::vector<std::string> keys(const std::vector<SearchEntry>& entries) {
  std::vector<std::string> out;
  for (const SearchEntry& entry : entries) out.push_back(entry.key + "=" + entry.haystack);
  return out;
}

TEST(SearchEntryCache, ReusesEntriesUntilTheListsChange) {
  SearchEntryCache cache;
  StoreState state = searchState({searchProject("a", "Alpha", "first"), searchProject("b", "Beta", "second")});
  const auto& first = cache.entriesFor(state);
  EXPECT_EQ(keys(first), (std::vector<std::string>{"p:a=Alpha", "x:a=first", "p:b=Beta", "x:b=second"}));
  cache.entriesFor(state);
  // The copy shares both lists with `state`, so a language change alone must not cause a build.
  StoreState settingsOnly = state;
  settingsOnly.settings.language = "ru";
  cache.entriesFor(settingsOnly);
  EXPECT_EQ(cache.buildCount(), 1u);
}

TEST(SearchEntryCache, RebuildMatchesAFreshBuildAfterEditsReordersAndRemovals) {
  SearchEntryCache cache;
  const ProjectPtr a = searchProject("a", "Alpha", "first", {"one"});
  const ProjectPtr b = searchProject("b", "Beta", "second");
  const ProjectPtr c = searchProject("c", "Gamma", "third", {"two", "  "});
  cache.entriesFor(searchState({a, b, c}));

  Folder folderValue;
  folderValue.id = "f";
  folderValue.name = "Shelf";
  const FolderPtr shelf = std::make_shared<const Folder>(folderValue);
  // One cache goes through all steps: a reorder with a rename, b removed as a folder arrives, b
  // back beside an edited a, then nothing at all.
  const std::vector<StoreState> steps = {
      searchState({c, searchProject("b", "Beta renamed", "second"), a}),
      searchState({c, a}, {shelf}),
      searchState({searchProject("a", "Alpha", "first", {"one", "three"}), c, b}, {shelf}),
      searchState({}),
  };
  for (const StoreState& step : steps) {
    DocumentIndexCache fresh;
    const auto expected = buildSearchEntries(*step.projects, *step.folders, fresh);
    EXPECT_EQ(keys(cache.entriesFor(step)), keys(expected));
  }
  // One build for the initial state and one for each of the four steps makes 5.
  EXPECT_EQ(cache.buildCount(), 1u + steps.size());
}

}  // namespace
}  // namespace veltra
