/*
 * Converts month keys to numbers and back, steps between months and lists a month's days, using
 * floor arithmetic so that negative values still land in range.
 */
#include "core/month_grid.h"

#include <charconv>

#include <fmt/format.h>

#include "core/civil_date.h"

namespace veltra {

std::optional<MonthRef> parseMonthKey(std::string_view text) {
  // Checking the length and dash first makes the fixed offsets below valid; the end-pointer checks
  // then reject a partly numeric piece such as "202a".
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  MonthRef month;
  const auto year = std::from_chars(text.data(), text.data() + 4, month.year);
  const auto number = std::from_chars(text.data() + 5, text.data() + 7, month.month);
  if (year.ec != std::errc{} || year.ptr != text.data() + 4) return std::nullopt;
  if (number.ec != std::errc{} || number.ptr != text.data() + 7) return std::nullopt;
  if (month.year < 1 || month.month < 1 || month.month > 12) return std::nullopt;
  return month;
}

std::string monthKey(MonthRef month) { return fmt::format("{:04}-{:02}", month.year, month.month); }

MonthRef stepMonth(MonthRef month, int step) {
  // Counts months from year 0: 2025-01 stepped by -1 gives 24299, which splits into year 2024 and
  // remainder 11, so December.
  const std::int64_t index = static_cast<std::int64_t>(month.year) * 12 + (month.month - 1) + step;
  return {static_cast<int>(floorDiv(index, 12)), static_cast<int>(floorMod(index, 12)) + 1};
}

MonthGrid monthGrid(MonthRef month) {
  const std::int64_t first = daysFromCivil(month.year, month.month, 1);
  // 1970-01-01 was a Thursday: Monday-based weekday 3.
  MonthGrid grid;
  // For January 1970 `first` is 0, which gives 3 empty cells.
  grid.leading = static_cast<int>(floorMod(first + 3, 7));
  const int count = daysInMonth(month.year, month.month);
  grid.days.reserve(static_cast<std::size_t>(count));
  for (int day = 1; day <= count; ++day) {
    grid.days.push_back(fmt::format("{:04}-{:02}-{:02}", month.year, month.month, day));
  }
  return grid;
}

}  // namespace veltra
