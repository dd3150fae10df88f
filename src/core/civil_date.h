#pragma once

#include <cstdint>

#include "core/entities.h"

namespace veltra {

// Proleptic Gregorian calendar arithmetic on UTC, free of any zone data.

struct CivilDate {
  std::int64_t year = 0;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

// Floor division and modulo (the result's sign follows the divisor).
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

inline constexpr Millis kMillisPerDay = 86'400'000;

// Days since 1970-01-01 of a valid civil date.
constexpr std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr bool isLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Milliseconds since the epoch of a UTC date and time. Like Date.UTC, a month
// or day (or time field) out of range rolls over into the neighbouring ones.
constexpr Millis utcMillis(std::int64_t year, std::int64_t month0, std::int64_t day,
                           std::int64_t hour = 0, std::int64_t minute = 0,
                           std::int64_t second = 0, std::int64_t millisecond = 0) {
  const std::int64_t normalizedYear = year + floorDiv(month0, 12);
  const int month = static_cast<int>(floorMod(month0, 12)) + 1;
  const std::int64_t days = daysFromCivil(normalizedYear, month, 1) + (day - 1);
  return days * kMillisPerDay + hour * 3'600'000 + minute * 60'000 + second * 1000 + millisecond;
}

}  // namespace veltra
