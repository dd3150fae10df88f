// Loading a whole workspace from SQLite (the repository's loadAll) beside the
// floor: the same rows read with the bare SQLite API.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "bench_shapes.h"
#include "core/project_repository.h"
#include "core/sqlite_database.h"
#include "process_memory.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// Two benchmarks read the same generated database file, one through ProjectRepository and one
// through plain prepared statements, so the gap between them is what the repository adds to the
// raw read. Both run the load inside timedWithPeak, which keeps the largest memory growth across
// iterations in a variable owned by the benchmark. Both finish with reportWorkspace, so their
// counters can be compared directly.
constexpr double kMiB = 1024.0 * 1024.0;

void reportWorkspace(benchmark::State& state, const std::filesystem::path& path,
                     std::int64_t peakGrowth) {
  // Counts the main database file only. The peak_rss figure below is the process's high-water mark
  // since the last reset, so it includes what was resident before the load.
  state.counters["db_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / kMiB;
  state.counters["peak_growth_MiB"] = static_cast<double>(peakGrowth) / kMiB;
  state.counters["peak_rss_MiB"] = static_cast<double>(peakResidentBytes()) / kMiB;
}

// Peak resident growth of one run of `body`, measured outside the timed region.
template <typename Body>
void timedWithPeak(benchmark::State& state, std::int64_t& peakGrowth, Body&& body) {
  // The timer must be running on entry and is running again on return, so a caller that paused it
  // has to resume first.
  state.PauseTiming();
  resetPeakResident();
  // Taken after the reset, which hands freed heap back and can lower the resident size; an earlier
  // reading would understate the growth.
  const std::int64_t before = residentBytes();
  state.ResumeTiming();
  body();
  state.PauseTiming();
  peakGrowth = std::max(peakGrowth, peakResidentBytes() - before);
  state.ResumeTiming();
}

void BM_LoadAll(benchmark::State& state) {
  const WorkspaceShape shape = benchShape(state.range(0));
  const auto path = workspaceDatabase(shape, benchDataDirectory());
  SqliteDatabase db = SqliteDatabase::open(path);
  ProjectRepository repository(db);
  std::optional<LoadedWorkspace> loaded;
  std::int64_t peakGrowth = 0;
  for (auto _ : state) {
    // Emptying the result before timedWithPeak takes its baseline also keeps the old workspace out
    // of that baseline, so the growth covers a whole load.
    state.PauseTiming();
    loaded.reset();  // freeing the previous result is not part of loading
    state.ResumeTiming();
    timedWithPeak(state, peakGrowth, [&] { loaded = repository.loadAll(); });
  }
  std::size_t tasks = 0;
  for (const auto& project : loaded->projects) tasks += project->tasks.size();
  for (const auto& project : loaded->trashedProjects) tasks += project->tasks.size();
  state.counters["projects"] =
      static_cast<double>(loaded->projects.size() + loaded->trashedProjects.size());
  state.counters["tasks"] = static_cast<double>(tasks);
  reportWorkspace(state, path, peakGrowth);
}

// Closing needs all statements finalized; readEveryColumn finalizes its own before it returns.
struct Sqlite3Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Steps through every row of `table`, touching every column's value.
std::uint64_t readEveryColumn(sqlite3* db, const char* table) {
  sqlite3_stmt* raw = nullptr;
  // SQL parameters cannot stand for a table name, so it is concatenated; the caller passes only
  // fixed literals.
  const std::string sql = std::string("SELECT * FROM ") + table;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
  // Finalizes the statement on each way out from here. A failed prepare leaves `raw` null, so the
  // throw above has nothing to release.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  std::uint64_t checksum = 0;
  const int columns = sqlite3_column_count(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    for (int column = 0; column < columns; ++column) {
      switch (sqlite3_column_type(raw, column)) {
        case SQLITE_INTEGER:
          // Summed as unsigned, so negative values and a large total wrap instead of overflowing.
          checksum += static_cast<std::uint64_t>(sqlite3_column_int64(raw, column));
          break;
        case SQLITE_TEXT: {
          // The text is fetched before its byte count, so the count describes the UTF-8 form.
          // "abc" adds 3 + 99 = 102; the length check keeps empty text from indexing before its
          // start.
          const unsigned char* text = sqlite3_column_text(raw, column);
          const int bytes = sqlite3_column_bytes(raw, column);
          checksum += static_cast<std::uint64_t>(bytes) + (bytes > 0 ? text[bytes - 1] : 0);
          break;
        }
        default:
          break;
      }
    }
  }
  return checksum;
}

void BM_BareSqliteRead(benchmark::State& state) {
  const WorkspaceShape shape = benchShape(state.range(0));
  const auto path = workspaceDatabase(shape, benchDataDirectory());
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    // SQLite can hand out a handle even when opening fails, and the unique_ptr does not own it
    // yet.
    sqlite3_close(raw);
    return;
  }
  const std::unique_ptr<sqlite3, Sqlite3Closer> db(raw);
  std::int64_t peakGrowth = 0;
  for (auto _ : state) {
    timedWithPeak(state, peakGrowth, [&] {
      // One transaction gives all four tables the same snapshot and avoids starting a read
      // transaction for each SELECT.
      sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
      std::uint64_t checksum = 0;
      for (const char* table : {"projects", "tasks", "folders", "meta"}) {
        checksum += readEveryColumn(raw, table);
      }
      sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
      // Keeps the compiler from dropping the reads as unused work.
      benchmark::DoNotOptimize(checksum);
    });
  }
  reportWorkspace(state, path, peakGrowth);
}

BENCHMARK(BM_LoadAll)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareSqliteRead)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
