// Calendar helpers as a task view uses them: once per task on every refresh.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/calendar.h"

namespace veltra::bench {
namespace {

constexpr int kTasks = 100'000;
constexpr Millis kStart = 1'735'689'600'000;  // 2025-01-01T00:00:00Z

// Due dates spread over a year, every 5 minutes and a bit.
std::vector<Millis> dueDates() {
  std::vector<Millis> dates;
  dates.reserve(kTasks);
  // The cast comes before the multiplication because the product outgrows a 32-bit int from i =
  // 6,818 on. The last offset, 99,999 * 315,017 = 31,501,384,983 ms, is about 364.6 days, so every
  // date stays within 2025 in UTC.
  for (int i = 0; i < kTasks; ++i) dates.push_back(kStart + static_cast<Millis>(i) * 315'017);
  return dates;
}

void BM_IsoDateInZone100kTasks(benchmark::State& state) {
  // Built before the loop, so only the conversions are timed.
  const std::vector<Millis> dates = dueDates();
  const std::string zone = "America/New_York";
  for (auto _ : state) {
    for (const Millis date : dates) benchmark::DoNotOptimize(isoDateInZone(date, zone));
  }
  // Counts single dates rather than passes, so the reported rate is per task.
  state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_EndOfDayInstant100kTasks(benchmark::State& state) {
  const std::string zone = "Europe/Berlin";
  for (auto _ : state) {
    for (int i = 0; i < kTasks; ++i) {
      // Months run from 0 to 11 and days from 1 to 28, so no pair names a day its month lacks: i =
      // 30 gives month 6, day 3. The pairs repeat every 84 steps.
      benchmark::DoNotOptimize(endOfDayInstant(2025, i % 12, 1 + i % 28, zone));
    }
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_FormatShortDate100kTasks(benchmark::State& state) {
  const std::vector<Millis> dates = dueDates();
  const std::string zone = "Europe/Moscow";
  for (auto _ : state) {
    for (const Millis date : dates) benchmark::DoNotOptimize(formatShortDate(date, zone, "en"));
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

// One iteration is a single call, not a pass over kTasks, so no item count is set.
void BM_SupportedTimeZones(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(supportedTimeZones());
}

BENCHMARK(BM_IsoDateInZone100kTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOfDayInstant100kTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatShortDate100kTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupportedTimeZones)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
