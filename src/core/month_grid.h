#pragma once

// The days of a calendar month as a picker lays them out: a week row starts
// on Monday, and the days are ISO date keys, free of any zone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

struct MonthRef {
  int year = 0;
  int month = 1;  // 1-12

  friend bool operator==(const MonthRef&, const MonthRef&) = default;
};

// "2025-01" for years 1 to 9999; anything else (and "2025-13") is nullopt.
std::optional<MonthRef> parseMonthKey(std::string_view text);
std::string monthKey(MonthRef month);
// The month `step` months after `month` (negative steps go back).
MonthRef stepMonth(MonthRef month, int step);

struct MonthGrid {
  int leading = 0;  // empty cells before the 1st: Monday 0 ... Sunday 6
  std::vector<std::string> days;  // "YYYY-MM-DD" of every day of the month
};
MonthGrid monthGrid(MonthRef month);

}  // namespace veltra
