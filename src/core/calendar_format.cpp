// Locale formatting of dates and ages (the formatting half of calendar.h).

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "core/calendar.h"
#include "core/civil_date.h"
#include "core/icu_text.h"

namespace veltra {

namespace {

constexpr std::size_t kMaxCachedFormatters = 256;

std::string_view supportedLanguage(std::string_view language) {
  return language == "ru" ? "ru" : "en";
}

constexpr std::size_t kMaxCachedDays = 4096;

// A formatter whose pattern shows only the date, with the texts it produced by
// calendar day: a task view formats the same few days over and over.
struct DayFormatter {
  std::unique_ptr<icu::DateFormat> format;
  std::unordered_map<std::int64_t, std::string> byDay;
};

// A date formatter for a skeleton, language and zone, built once and reused:
// short dates are formatted for every task shown. thread_local: formatters keep
// a mutable calendar, and the engine thread is the only caller on the hot path.
DayFormatter* dayFormatter(const char* skeleton, std::string_view language,
                           const std::string& zone) {
  thread_local std::unordered_map<std::string, DayFormatter> cache;
  std::string key = std::string(skeleton) + '|' + std::string(language) + '|' + zone;
  if (const auto found = cache.find(key); found != cache.end()) return &found->second;
  if (cache.size() >= kMaxCachedFormatters) cache.clear();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
      icu::UnicodeString(skeleton), icu::Locale(std::string(language).c_str()), status));
  if (U_FAILURE(status) || !format) return nullptr;
  // Dates are ISO days: the Gregorian rules hold for every year, with no switch
  // to the Julian calendar before 1582 (which would move old days by up to ten).
  auto calendar = std::make_unique<icu::GregorianCalendar>(
      icu::Locale(std::string(language).c_str()), status);
  if (U_SUCCESS(status)) {
    calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
    format->adoptCalendar(calendar.release());
  }
  status = U_ZERO_ERROR;
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  return &cache.emplace(std::move(key), DayFormatter{std::move(format), {}}).first->second;
}

const icu::RelativeDateTimeFormatter* relativeFormatter(std::string_view language) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::RelativeDateTimeFormatter>>
      cache;
  const std::string key(language);
  if (const auto found = cache.find(key); found != cache.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  auto format =
      std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale(key.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  return cache.emplace(key, std::move(format)).first->second.get();
}

// `skeleton` must show the date only (no time fields).
std::string formatDay(const char* skeleton, Millis instant, const std::string& zone,
                      const std::string& language) {
  DayFormatter* formatter = dayFormatter(skeleton, supportedLanguage(language), zone);
  if (!formatter) return isoDateInZone(instant, zone);
  const WallClockParts parts = wallClockParts(instant, zone);
  const std::int64_t day = (static_cast<std::int64_t>(parts.year) * 16 + parts.month0) * 32 + parts.day;
  if (const auto found = formatter->byDay.find(day); found != formatter->byDay.end()) {
    return found->second;
  }
  if (formatter->byDay.size() >= kMaxCachedDays) formatter->byDay.clear();
  icu::UnicodeString out;
  formatter->format->format(static_cast<UDate>(instant), out);
  return formatter->byDay.emplace(day, toUtf8(out)).first->second;
}

}  // namespace

std::string formatShortDate(Millis instant, const std::string& zone, const std::string& language) {
  return formatDay("MMMd", instant, zone, language);
}

std::string formatShortWeekday(Millis instant, const std::string& zone, const std::string& language) {
  return formatDay("EEE", instant, zone, language);
}

std::string formatMonthTitle(int year, int month, const std::string& language) {
  const std::string text = formatDay("yMMMM", utcMillis(year, month - 1, 1, 12), "UTC", language);
  icu::UnicodeString title = icu::UnicodeString::fromUTF8(text);
  if (title.isEmpty()) return text;
  const icu::UnicodeString first = title.tempSubString(0, title.moveIndex32(0, 1));
  icu::UnicodeString upper = first;
  upper.toUpper(icu::Locale(std::string(supportedLanguage(language)).c_str()));
  title.replace(0, first.length(), upper);
  return toUtf8(title);
}

std::vector<std::string> weekdayNames(const std::string& language, bool narrow) {
  // 2024-01-01 was a Monday.
  std::vector<std::string> names;
  for (int day = 0; day < 7; ++day) {
    names.push_back(formatDay(narrow ? "EEEEE" : "EEE", utcMillis(2024, 0, 1 + day, 12), "UTC", language));
  }
  return names;
}

std::string formatLongDayLine(Millis instant, const std::string& zone, const std::string& language) {
  return formatDay("EEEEMMMMd", instant, zone, language);
}

std::string formatDailyTitle(std::string_view isoDate, const std::string& language) {
  const auto date = parseIsoDate(isoDate);
  if (!date) return std::string(isoDate);
  const Millis noonUtc = utcMillis(date->year, date->month0, date->day, 12);
  return formatDay("yMMMMd", noonUtc, "UTC", language);
}

std::string formatRelativeAge(Millis instant, Millis now, const std::string& language,
                              const std::string& justNowText) {
  constexpr Millis kMinute = 60'000;
  constexpr Millis kHour = 60 * kMinute;
  const Millis age = now - instant;
  if (age < kMinute) return justNowText;
  const icu::RelativeDateTimeFormatter* format = relativeFormatter(supportedLanguage(language));
  if (!format) return justNowText;

  double amount = 0;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_DAY;
  if (age < kHour) {
    amount = static_cast<double>(age / kMinute);
    unit = UDAT_REL_UNIT_MINUTE;
  } else if (age < kMillisPerDay) {
    amount = static_cast<double>(age / kHour);
    unit = UDAT_REL_UNIT_HOUR;
  } else {
    amount = static_cast<double>(age / kMillisPerDay);
  }
  // The unit-and-offset form picks idiomatic words where the language has them
  // ("yesterday" rather than "1 day ago").
  icu::UnicodeString out;
  UErrorCode status = U_ZERO_ERROR;
  format->format(-amount, unit, out, status);
  return U_SUCCESS(status) ? toUtf8(out) : justNowText;
}

}  // namespace veltra
