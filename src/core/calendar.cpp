/*
 * Converts between instants, wall-clock readings in a named zone and ISO date texts, and resolves
 * zone names through ICU. Reading a clock adds the zone's offset to the instant and splits the sum
 * as if it were UTC; going back has to search for the offset, since that depends on the instant
 * being sought. Due dates are moved between zones by combining the two directions. Pure date
 * arithmetic uses UTC midnights instead, so daylight saving cannot affect it. Months are
 * zero-based in parsed and wall-clock values but one-based in civil dates and in formatting.
 */
#include "core/calendar.h"
#include "core/icu_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "core/civil_date.h"
#include "core/zone_offsets.h"

namespace veltra {

namespace {

constexpr std::size_t kMaxCachedZones = 256;
constexpr Millis kMillisPerMinute = 60'000;

// ICU keeps a few zones under their old CLDR names; the IANA database has
// renamed them since. Shown and stored under the IANA name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kCldrToIana{{
    {"Africa/Asmera", "Africa/Asmara"},
    {"America/Buenos_Aires", "America/Argentina/Buenos_Aires"},
    {"America/Catamarca", "America/Argentina/Catamarca"},
    {"America/Coral_Harbour", "America/Atikokan"},
    {"America/Cordoba", "America/Argentina/Cordoba"},
    {"America/Godthab", "America/Nuuk"},
    {"America/Indianapolis", "America/Indiana/Indianapolis"},
    {"America/Jujuy", "America/Argentina/Jujuy"},
    {"America/Louisville", "America/Kentucky/Louisville"},
    {"America/Mendoza", "America/Argentina/Mendoza"},
    {"Asia/Calcutta", "Asia/Kolkata"},
    {"Asia/Katmandu", "Asia/Kathmandu"},
    {"Asia/Rangoon", "Asia/Yangon"},
    {"Asia/Saigon", "Asia/Ho_Chi_Minh"},
    {"Atlantic/Faeroe", "Atlantic/Faroe"},
    {"Europe/Kiev", "Europe/Kyiv"},
    {"Pacific/Enderbury", "Pacific/Kanton"},
    {"Pacific/Ponape", "Pacific/Pohnpei"},
    {"Pacific/Truk", "Pacific/Chuuk"},
    {"Etc/UTC", "UTC"},
    {"Etc/GMT", "UTC"},
}};

// The ICU canonical id of a zone name, or nullopt when ICU does not know it.
std::optional<std::string> icuCanonicalId(std::string_view zone) {
  icu::UnicodeString canonical;
  UBool isSystemId = false;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(
      icu::UnicodeString::fromUTF8(icu::StringPiece(zone.data(), static_cast<int32_t>(zone.size()))),
      canonical, isSystemId, status);
  // ICU also accepts custom ids such as "GMT+3"; the system flag keeps those out.
  if (U_FAILURE(status) || !isSystemId) return std::nullopt;
  return toUtf8(canonical);
}

// The current IANA name of an ICU canonical id (when ICU knows that name too).
std::string ianaName(const std::string& icuId) {
  const auto* entry = std::find_if(kCldrToIana.begin(), kCldrToIana.end(),
                                   [&](const auto& pair) { return pair.first == icuId; });
  if (entry == kCldrToIana.end()) return icuId;
  // The new name is used only if this ICU resolves it back to the same id. "Asia/Calcutta" becomes
  // "Asia/Kolkata" when "Asia/Kolkata" canonicalises to "Asia/Calcutta"; an ICU that lacks the new
  // name yields nullopt, which equals no string, and the old id stays.
  const auto renamed = icuCanonicalId(entry->second);
  return renamed == icuId ? std::string(entry->second) : icuId;
}

// Offset tables are built once per zone and reused, because wall-clock conversion
// runs for every task on every view refresh. thread_local: the engine thread is the
// only caller on the hot path, and a per-thread cache needs no lock.
const ZoneOffsets& zoneOffsets(const std::string& zone) {
  thread_local std::unordered_map<std::string, std::unique_ptr<const ZoneOffsets>> cache;
  if (const auto found = cache.find(zone); found != cache.end()) return *found->second;
  // Clearing destroys the tables, so a returned reference must not be held across another call
  // with a different zone.
  if (cache.size() >= kMaxCachedZones) cache.clear();
  return *cache.emplace(zone, std::make_unique<const ZoneOffsets>(zone)).first->second;
}

// The zone's offset from UTC at the instant, in milliseconds (east positive).
Millis offsetMillis(Millis instant, const std::string& zone) {
  return zoneOffsets(zone).offsetAt(instant);
}

// Takes a one-based month. Years of four digits are written straight into a fixed template,
// avoiding the general formatter.
std::string formatIsoDate(std::int64_t year, int month, int day) {
  if (year < 0 || year > 9999) return fmt::format("{:04}-{:02}-{:02}", year, month, day);
  std::string text = "0000-00-00";
  // `end` is the index of the last digit and the loop fills leftwards: month 7 with `end` 6 puts
  // '7' at 6 and '0' at 5.
  const auto put = [&](std::size_t end, std::int64_t value, int width) {
    for (int i = 0; i < width; ++i, value /= 10) text[end - i] = static_cast<char>('0' + value % 10);
  };
  put(3, year, 4);
  put(6, month, 2);
  put(9, day, 2);
  return text;
}

Millis midnightUtc(const IsoDate& date) { return utcMillis(date.year, date.month0, date.day); }

}  // namespace

std::string deviceTimeZone() {
  // Asks the host on each call; an undetectable or unrecognised zone falls back to UTC.
  const std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  if (!host) return "UTC";
  icu::UnicodeString id;
  host->getID(id);
  const auto canonical = icuCanonicalId(toUtf8(id));
  return canonical ? ianaName(*canonical) : "UTC";
}

std::string effectiveTimeZone(std::string_view setting) {
  return setting.empty() ? deviceTimeZone() : std::string(setting);
}

bool isKnownTimeZone(std::string_view zone) { return icuCanonicalId(zone).has_value(); }

std::vector<std::string> supportedTimeZones() {
  // UTC is added by hand because the location enumeration covers only zones tied to a place.
  std::vector<std::string> zones{"UTC"};
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
      UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
  if (ids && U_SUCCESS(status)) {
    std::int32_t length = 0;
    while (const char* id = ids->next(&length, status)) {
      if (U_FAILURE(status)) break;
      zones.push_back(ianaName(std::string(id, static_cast<std::size_t>(length))));
    }
  }
  // Only the UTC entry means that ICU listed nothing, so the device's own zone is offered alone.
  if (zones.size() == 1) return {deviceTimeZone()};
  // Sorting brings duplicates together for `unique`, and `listedTimeZone` relies on the order for
  // its binary search.
  std::sort(zones.begin(), zones.end());
  zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
  return zones;
}

std::optional<std::string> listedTimeZone(std::string_view zone) {
  const std::vector<std::string> zones = supportedTimeZones();
  const auto listed = [&](const std::string& name) {
    return std::binary_search(zones.begin(), zones.end(), name);
  };
  if (listed(std::string(zone))) return std::string(zone);
  const std::optional<std::string> canonical = icuCanonicalId(zone);
  if (!canonical) return std::nullopt;
  // An alias is resolved to its canonical zone, preferring the IANA spelling: "US/Eastern" gives
  // "America/New_York". The ICU id is the second choice.
  for (const std::string& name : {ianaName(*canonical), *canonical}) {
    if (listed(name)) return name;
  }
  return std::nullopt;
}

WallClockParts wallClockParts(Millis instant, const std::string& zone) {
  const Millis local = instant + offsetMillis(instant, zone);
  // Flooring keeps the time of day non-negative before 1970: -1 ms in UTC is day -1 with
  // 86,399,999 ms, which reads 23:59 on 31 December 1969.
  const std::int64_t days = floorDiv(local, kMillisPerDay);
  const Millis msOfDay = local - days * kMillisPerDay;
  const CivilDate date = civilFromDays(days);
  return {static_cast<int>(date.year), date.month - 1, date.day,
          static_cast<int>(msOfDay / 3'600'000), static_cast<int>(msOfDay / kMillisPerMinute % 60)};
}

int zoneOffsetMinutes(Millis instant, const std::string& zone) {
  // The wall clock shows whole seconds; compare it with the instant truncated alike.
  const Millis wallSeconds = floorDiv(instant + offsetMillis(instant, zone), 1000);
  const Millis truncated = floorDiv(instant, 1000) * 1000;
  const double minutes = static_cast<double>(wallSeconds * 1000 - truncated) / kMillisPerMinute;
  // Rounds to the nearest minute, as historic offsets can include seconds: 1172 s is 19.53 minutes
  // and gives 20.
  return static_cast<int>(std::floor(minutes + 0.5));
}

Millis wallClockToInstant(int year, int month0, int day, int hour, int minute, int second,
                          int millisecond, const std::string& zone) {
  const Millis asUtc = utcMillis(year, month0, day, hour, minute, second, millisecond);
  // The first offset is looked up as if the wall clock were UTC, which can land on the wrong side
  // of a clock change, so it is looked up again at the guess. For 03:30 in New York on 10 March
  // 2024, the first is -300 and the guess 08:30 UTC; there the offset is -240, so the result is
  // 07:30 UTC.
  const int firstOffset = zoneOffsetMinutes(asUtc, zone);
  const Millis guess = asUtc - firstOffset * kMillisPerMinute;
  const int secondOffset = zoneOffsetMinutes(guess, zone);
  return secondOffset == firstOffset ? guess : asUtc - secondOffset * kMillisPerMinute;
}

// A date without a time is represented by the last millisecond of that day in the zone.
Millis endOfDayInstant(int year, int month0, int day, const std::string& zone) {
  return wallClockToInstant(year, month0, day, 23, 59, 59, 999, zone);
}

std::string isoDateInZone(Millis instant, const std::string& zone) {
  const WallClockParts parts = wallClockParts(instant, zone);
  return formatIsoDate(parts.year, parts.month0 + 1, parts.day);
}

std::string todayIsoDate(const std::string& zone, Millis now) { return isoDateInZone(now, zone); }

std::optional<IsoDate> parseIsoDate(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Checking the whole shape first lets `number` read digits without further tests.
    if (kShape[i] == 'd' ? !digit : text[i] != '-') return std::nullopt;
  }
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  // The month is checked before `daysInMonth` is called with it. 2023-02-29 is refused, 2024-02-29
  // accepted.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  return IsoDate{year, month - 1, day};
}

// Positive when `a` is the later date: 2024-03-01 against 2024-02-28 gives 2. An unreadable date
// also gives 0, the same as equal dates.
int daysBetweenIsoDates(std::string_view a, std::string_view b) {
  const auto first = parseIsoDate(a);
  const auto second = parseIsoDate(b);
  if (!first || !second) return 0;
  const double days = static_cast<double>(midnightUtc(*first) - midnightUtc(*second)) /
                      static_cast<double>(kMillisPerDay);
  return static_cast<int>(std::floor(days + 0.5));
}

std::string addDaysToIsoDate(std::string_view date, int days) {
  const auto parsed = parseIsoDate(date);
  // Unreadable text comes back unchanged, so callers cannot tell it from a shift of zero days.
  if (!parsed) return std::string(date);
  const Millis shifted = midnightUtc(*parsed) + static_cast<Millis>(days) * kMillisPerDay;
  const CivilDate result = civilFromDays(floorDiv(shifted, kMillisPerDay));
  return formatIsoDate(result.year, result.month, result.day);
}

// Keeps the calendar day the instant has in `zone` and sets seconds and milliseconds to zero.
Millis setTimeOfDay(Millis instant, int hour, int minute, const std::string& zone) {
  const WallClockParts parts = wallClockParts(instant, zone);
  return wallClockToInstant(parts.year, parts.month0, parts.day, hour, minute, 0, 0, zone);
}

// Keeps the clock reading and moves the instant: 09:00 in Berlin in July is 07:00 UTC, and becomes
// 13:00 UTC for New York. Seconds are dropped.
Millis rezoneTimedDue(Millis instant, const std::string& from, const std::string& to) {
  const WallClockParts parts = wallClockParts(instant, from);
  return wallClockToInstant(parts.year, parts.month0, parts.day, parts.hour, parts.minute, 0, 0,
                            to);
}

// Only the calendar day seen in `from` survives; the result is the end of that day in `to`.
Millis rezoneDateOnlyDue(Millis instant, const std::string& from, const std::string& to) {
  const WallClockParts parts = wallClockParts(instant, from);
  return endOfDayInstant(parts.year, parts.month0, parts.day, to);
}

// With the same zone on both sides, this moves any instant to the end of its own day.
Millis normalizeDateOnlyDue(Millis instant, const std::string& zone) {
  return rezoneDateOnlyDue(instant, zone, zone);
}

}  // namespace veltra
