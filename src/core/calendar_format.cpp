// Locale formatting of dates and ages (the formatting half of calendar.h).

#include <cmath>
#include <memory>
#include <unordered_map>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "core/calendar.h"
#include "core/civil_date.h"

namespace veltra {

namespace {

constexpr std::size_t kMaxCachedFormatters = 256;

std::string_view supportedLanguage(std::string_view language) {
  return language == "ru" ? "ru" : "en";
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A date formatter for a skeleton, language and zone, built once and reused:
// short dates are formatted for every task shown. thread_local: formatters keep
// a mutable calendar, and the engine thread is the only caller on the hot path.
const icu::DateFormat* dateFormatter(const char* skeleton, std::string_view language,
                                     const std::string& zone) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::DateFormat>> cache;
  std::string key = std::string(skeleton) + '|' + std::string(language) + '|' + zone;
  if (const auto found = cache.find(key); found != cache.end()) return found->second.get();
  if (cache.size() >= kMaxCachedFormatters) cache.clear();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
      icu::UnicodeString(skeleton), icu::Locale(std::string(language).c_str()), status));
  if (U_FAILURE(status) || !format) return nullptr;
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  return cache.emplace(std::move(key), std::move(format)).first->second.get();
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

std::string formatWith(const char* skeleton, Millis instant, const std::string& zone,
                       const std::string& language) {
  const icu::DateFormat* format = dateFormatter(skeleton, supportedLanguage(language), zone);
  if (!format) return isoDateInZone(instant, zone);
  icu::UnicodeString out;
  format->format(static_cast<UDate>(instant), out);
  return toUtf8(out);
}

}  // namespace

std::string formatShortDate(Millis instant, const std::string& zone, const std::string& language) {
  return formatWith("MMMd", instant, zone, language);
}

std::string formatDailyTitle(std::string_view isoDate, const std::string& language) {
  const auto date = parseIsoDate(isoDate);
  if (!date) return std::string(isoDate);
  const Millis noonUtc = utcMillis(date->year, date->month0, date->day, 12);
  return formatWith("yMMMMd", noonUtc, "UTC", language);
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
