#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/entities.h"

namespace veltra {

// Calendar days, "today" and date-only due dates are computed in the
// workspace's configured IANA zone. A date-only due date is stored as
// 23:59:59.999 wall clock of its day in that zone. Dates are texts YYYY-MM-DD;
// `month0` is zero-based.

struct WallClockParts {
  int year = 0;
  int month0 = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  friend bool operator==(const WallClockParts&, const WallClockParts&) = default;
};

// Zone name of the device, or "UTC" when the platform reports none.
std::string deviceTimeZone();
// The setting when non-empty, else the device zone.
std::string effectiveTimeZone(std::string_view setting);
// Every zone the platform knows, by IANA name, sorted, "UTC" included (for the
// settings list). Only the device zone when the platform lists none.
std::vector<std::string> supportedTimeZones();
// True when the platform knows the zone name (an IANA name or an alias of one).
// The other functions read an unknown zone as UTC.
bool isKnownTimeZone(std::string_view zone);
// The name under which `supportedTimeZones` lists a known zone or alias
// (US/Eastern -> America/New_York); nullopt for a zone it does not list.
std::optional<std::string> listedTimeZone(std::string_view zone);

WallClockParts wallClockParts(Millis instant, const std::string& zone);
int zoneOffsetMinutes(Millis instant, const std::string& zone);
Millis wallClockToInstant(int year, int month0, int day, int hour, int minute, int second,
                          int millisecond, const std::string& zone);
Millis endOfDayInstant(int year, int month0, int day, const std::string& zone);
std::string isoDateInZone(Millis instant, const std::string& zone);
std::string todayIsoDate(const std::string& zone, Millis now);
// Whole days from b to a (positive when a is later); 0 when either is not a date.
int daysBetweenIsoDates(std::string_view a, std::string_view b);
// The date n days later (n may be negative); a text that is not a date comes back as is.
std::string addDaysToIsoDate(std::string_view date, int days);
Millis setTimeOfDay(Millis instant, int hour, int minute, const std::string& zone);
Millis rezoneTimedDue(Millis instant, const std::string& from, const std::string& to);
Millis rezoneDateOnlyDue(Millis instant, const std::string& from, const std::string& to);
Millis normalizeDateOnlyDue(Millis instant, const std::string& zone);

// Parses YYYY-MM-DD (exactly that shape) naming a day that exists; nullopt
// otherwise, so 2025-02-30 or 2025-13-01 is refused rather than rolled over
// into a neighbouring day.
struct IsoDate {
  int year = 0;
  int month0 = 0;
  int day = 0;
};
std::optional<IsoDate> parseIsoDate(std::string_view text);

// Formatting in the interface language ("en" or "ru").
std::string formatShortDate(Millis instant, const std::string& zone, const std::string& language);
// The abbreviated weekday ("Thu", "чт") of the instant's day in `zone`.
std::string formatShortWeekday(Millis instant, const std::string& zone, const std::string& language);
std::string formatDailyTitle(std::string_view isoDate, const std::string& language);
// "January 2025" (first letter upper case, as a title) for a month, 1-12.
std::string formatMonthTitle(int year, int month, const std::string& language);
// The seven weekday names, Monday first: abbreviated ("Mon") or narrow ("M").
std::vector<std::string> weekdayNames(const std::string& language, bool narrow);
// The long weekday, month and day of the instant's day in `zone` ("Thursday, January 30").
std::string formatLongDayLine(Millis instant, const std::string& zone, const std::string& language);
// "just now" text is passed in (it comes from the dictionaries).
std::string formatRelativeAge(Millis instant, Millis now, const std::string& language,
                              const std::string& justNowText);

// Textual due dates, as exchanged with peers.
struct DueDateValue {
  std::optional<Millis> dueDate;
  bool dueHasTime = false;
};
// null -> no due date; YYYY-MM-DD (after trimming) -> end of that day in the
// zone; other text -> ISO 8601 instant (timed). Failure: "invalid dueDate: " + text.
std::variant<DueDateValue, std::string> parseDueDateInput(const nlohmann::json& input,
                                                          const std::string& zone);
// null; timed -> 2025-01-31T18:29:59.999Z; date-only -> YYYY-MM-DD in the zone.
nlohmann::json formatDueDateOutput(std::optional<Millis> dueDate, bool dueHasTime,
                                   const std::string& zone);
// ISO 8601 UTC text with milliseconds.
std::string isoInstantUtc(Millis instant);

}  // namespace veltra
