// Workspace search on the large workspace: one keystroke's querySearch over
// prepared entries beside the floor of a bare substring scan of the same
// haystacks, the palette's keystrokes while typing (each narrowed from the
// previous one), and preparing the entries (cold, with warm document indexes,
// and again after one edit).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_shapes.h"
#include "core/store_state.h"
#include "documents/search.h"
#include "documents/search_entry_cache.h"
#include "documents/search_session.h"
#include "documents/text_collation.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// The queries typed one key at a time, a two-word query and one that matches
// nothing (every short haystack is scanned for a subsequence then).
const std::vector<std::string> kQueries = {"b", "bu", "bud", "budget", "budget review", "qzx"};

struct LoadedState {
  explicit LoadedState(std::int64_t shapeIndex) : state(StoreState::initial("en")) {
    WorkspaceShape shape = benchShape(shapeIndex);
    shape.documentBytes = 2000;
    GeneratedWorkspace workspace = generateWorkspace(shape);
    ProjectList live;
    for (const ProjectPtr& project : workspace.projects) {
      if (!project->isTrashed()) live.push_back(project);
    }
    state.projects = std::make_shared<const ProjectList>(std::move(live));
    state.folders = std::make_shared<const FolderList>(std::move(workspace.folders));
    entries = cache.entriesFor(state);
  }
  StoreState state;
  SearchEntryCache cache;
  std::vector<SearchEntry> entries;
};

LoadedState& loaded(std::int64_t shapeIndex) {
  static LoadedState small(0);  // generated once for every benchmark below
  static LoadedState large(1);
  return shapeIndex == 1 ? large : small;
}

void BM_QuerySearch(benchmark::State& state) {
  const auto& entries = loaded(state.range(0)).entries;
  const std::string& query = kQueries[static_cast<std::size_t>(state.range(1))];
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto groups = querySearch(entries, query, "en");
    hits = 0;
    for (const auto& group : groups) hits += group.hits.size();
    benchmark::DoNotOptimize(groups.data());
  }
  state.SetLabel(query);
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["shown"] = static_cast<double>(hits);
}

// The floor: lower-case the query once and look for it in every prepared
// haystack, counting matches, nothing else.
void BM_SubstringFloor(benchmark::State& state) {
  const auto& entries = loaded(state.range(0)).entries;
  const std::string& query = kQueries[static_cast<std::size_t>(state.range(1))];
  std::size_t matches = 0;
  for (auto _ : state) {
    const std::u16string q = lowerCaseUtf16(query);
    matches = 0;
    for (const SearchEntry& entry : entries) {
      if (entry.haystackLower.find(q) != std::u16string::npos) ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(query);
  state.counters["matches"] = static_cast<double>(matches);
}

// "budget review" typed key by key (a trailing space trims away).
const std::vector<std::string> kTyped = {"b",      "bu",       "bud",       "budg",       "budge",
                                         "budget", "budget r", "budget re", "budget review"};

// One keystroke of the palette: the search for kTyped[k] right after the one
// for kTyped[k - 1] (for the first key, after the palette opened).
void BM_TypingSearch(benchmark::State& state) {
  const StoreState& store = loaded(state.range(0)).state;
  const auto key = static_cast<std::size_t>(state.range(1));
  SearchSession session;
  session.search(store, "", "en", 6);  // the palette opening prepares the entries
  std::size_t scanned = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session.search(store, key == 0 ? "" : kTyped[key - 1], "en", 6);
    state.ResumeTiming();
    benchmark::DoNotOptimize(session.search(store, kTyped[key], "en", 6).data());
    scanned = session.lastScanned();
  }
  state.SetLabel(kTyped[key]);
  state.counters["scanned"] = static_cast<double>(scanned);
}

void typingArgs(benchmark::internal::Benchmark* bench) {
  for (std::int64_t shape : {0, 1}) {
    for (std::int64_t key = 0; key < static_cast<std::int64_t>(kTyped.size()); ++key) bench->Args({shape, key});
  }
  bench->Unit(benchmark::kMillisecond);
}

void queryArgs(benchmark::internal::Benchmark* bench) {
  for (std::int64_t shape : {0, 1}) {
    for (std::int64_t query = 0; query < static_cast<std::int64_t>(kQueries.size()); ++query) {
      bench->Args({shape, query});
    }
  }
  bench->Unit(benchmark::kMillisecond);
}

// Opening the palette the first time: every document parsed and indexed.
void BM_BuildEntries_Cold(benchmark::State& state) {
  const StoreState& store = loaded(state.range(0)).state;
  for (auto _ : state) {
    SearchEntryCache cache;
    benchmark::DoNotOptimize(cache.entriesFor(store).data());
  }
}

// Every entry made again, with document text and headings from warm indexes.
void BM_BuildEntries_WarmIndexes(benchmark::State& state) {
  const StoreState& store = loaded(state.range(0)).state;
  DocumentIndexCache indexes;
  buildSearchEntries(*store.projects, *store.folders, indexes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(buildSearchEntries(*store.projects, *store.folders, indexes).data());
  }
}

// The cache after one project was renamed: only its entries are made again.
void BM_RebuildAfterOneEdit(benchmark::State& state) {
  const StoreState& original = loaded(state.range(0)).state;
  SearchEntryCache cache;
  cache.entriesFor(original);
  StoreState edited = original;
  std::size_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ProjectList projects = *original.projects;
    const std::size_t at = (step++ * 7919) % projects.size();
    Project renamed = *projects[at];
    renamed.name += " (renamed)";
    projects.set(at, std::make_shared<const Project>(std::move(renamed)));
    edited.projects = std::make_shared<const ProjectList>(std::move(projects));
    state.ResumeTiming();
    benchmark::DoNotOptimize(cache.entriesFor(edited).data());
  }
}

void shapeArgs(benchmark::internal::Benchmark* bench) {
  bench->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_QuerySearch)->Apply(queryArgs);
BENCHMARK(BM_SubstringFloor)->Apply(queryArgs);
BENCHMARK(BM_TypingSearch)->Apply(typingArgs);
BENCHMARK(BM_BuildEntries_Cold)->Apply(shapeArgs)->Iterations(3);
BENCHMARK(BM_BuildEntries_WarmIndexes)->Apply(shapeArgs);
BENCHMARK(BM_RebuildAfterOneEdit)->Apply(shapeArgs);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
