#include "documents/search_entry_cache.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

using nlohmann::json;

ProjectPtr project(const std::string& id, const std::string& name, const std::string& text,
                   const std::vector<std::string>& tasks = {}) {
  Project value;
  value.id = id;
  value.name = name;
  value.content = JsonText::fromJson(json{
      {"type", "doc"},
      {"content", json::array({json{{"type", "paragraph"}, {"content", json::array({json{{"type", "text"}, {"text", text}}})}}})}});
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    Task task;
    task.id = id + "-t" + std::to_string(i);
    task.text = tasks[i];
    value.tasks.push_back(std::make_shared<const Task>(task));
  }
  return std::make_shared<const Project>(std::move(value));
}

StoreState stateOf(ProjectList projects, FolderList folders = {}) {
  StoreState state = StoreState::initial("en");
  state.projects = std::make_shared<const ProjectList>(std::move(projects));
  state.folders = std::make_shared<const FolderList>(std::move(folders));
  return state;
}

std::vector<std::string> keys(const std::vector<SearchEntry>& entries) {
  std::vector<std::string> out;
  for (const SearchEntry& entry : entries) out.push_back(entry.key + "=" + entry.haystack);
  return out;
}

TEST(SearchEntryCache, ReusesEntriesUntilTheListsChange) {
  SearchEntryCache cache;
  StoreState state = stateOf({project("a", "Alpha", "first"), project("b", "Beta", "second")});
  const auto& first = cache.entriesFor(state);
  EXPECT_EQ(keys(first), (std::vector<std::string>{"p:a=Alpha", "x:a=first", "p:b=Beta", "x:b=second"}));
  cache.entriesFor(state);
  StoreState settingsOnly = state;
  settingsOnly.settings.language = "ru";
  cache.entriesFor(settingsOnly);
  EXPECT_EQ(cache.buildCount(), 1u);
}

TEST(SearchEntryCache, RebuildMatchesAFreshBuildAfterEditsReordersAndRemovals) {
  SearchEntryCache cache;
  const ProjectPtr a = project("a", "Alpha", "first", {"one"});
  const ProjectPtr b = project("b", "Beta", "second");
  const ProjectPtr c = project("c", "Gamma", "third", {"two", "  "});
  cache.entriesFor(stateOf({a, b, c}));

  Folder folderValue;
  folderValue.id = "f";
  folderValue.name = "Shelf";
  const FolderPtr shelf = std::make_shared<const Folder>(folderValue);
  const std::vector<StoreState> steps = {
      stateOf({c, project("b", "Beta renamed", "second"), a}),
      stateOf({c, a}, {shelf}),
      stateOf({project("a", "Alpha", "first", {"one", "three"}), c, b}, {shelf}),
      stateOf({}),
  };
  for (const StoreState& step : steps) {
    DocumentIndexCache fresh;
    const auto expected = buildSearchEntries(*step.projects, *step.folders, fresh);
    EXPECT_EQ(keys(cache.entriesFor(step)), keys(expected));
  }
  EXPECT_EQ(cache.buildCount(), 1u + steps.size());
}

}  // namespace
}  // namespace veltra
