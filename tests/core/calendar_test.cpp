/*
 * Checks the conversions between instants, kept as UTC milliseconds, and calendar days or clock
 * times in a named zone. Months passed as numbers count from 0, so 2025, 0, 31 is 31 January,
 * while ISO texts count from 1. A due date without a time is stored as the last millisecond of its
 * day in the zone, and the rezoning, parsing and formatting tests build on that. Expected values
 * are mostly UTC texts from isoInstantUtc, so a fault there shows up in many tests at once.
 */
#include "core/calendar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include "core/civil_date.h"
#include "core/zone_offsets.h"

namespace veltra {
namespace {

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    // The old value is copied before setenv runs, because changing the variable can invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", value, 1);
  }
  ~ScopedTz() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }

 private:
  // Empty means TZ was not set at all. The destructor then unsets it, since a TZ set to empty text
  // is not the same as none.
  std::optional<std::string> previous_;
};

struct WallClockCase {
  const char* zone;
  int year, month0, day, hour, minute;
  const char* expectedUtc;
};

TEST(Calendar, WallClockToInstantSettlesSkippedAndRepeatedTimes) {
  // In both New York clock-change rows the result uses the daylight offset of -4 hours, in both
  // Berlin rows the standard offset of +1. So 02:30, skipped in New York, becomes 06:30Z, which
  // reads 01:30 there; skipped in Berlin it becomes 01:30Z, which reads 03:30. For repeated times
  // the same offsets pick the first pass in New York and the second in Berlin.
  const WallClockCase cases[] = {
      {"America/New_York", 2024, 2, 10, 2, 30, "2024-03-10T06:30:00.000Z"},  // skipped
      {"America/New_York", 2024, 10, 3, 1, 30, "2024-11-03T05:30:00.000Z"},  // repeated: first
      {"Europe/Berlin", 2024, 2, 31, 2, 30, "2024-03-31T01:30:00.000Z"},     // skipped
      {"Europe/Berlin", 2024, 9, 27, 2, 30, "2024-10-27T01:30:00.000Z"},     // repeated: second
      {"America/New_York", 2024, 6, 1, 9, 0, "2024-07-01T13:00:00.000Z"},
      {"Asia/Kolkata", 2025, 0, 31, 0, 0, "2025-01-30T18:30:00.000Z"},
      {"UTC", 2025, 0, 31, 23, 59, "2025-01-31T23:59:00.000Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isoInstantUtc(wallClockToInstant(c.year, c.month0, c.day, c.hour, c.minute, 0, 0,
                                               c.zone)),
              c.expectedUtc)
        << c.zone << " " << c.year << "-" << c.month0 + 1 << "-" << c.day;
  }
}

TEST(Calendar, WallClockToInstantRollsOverOutOfRangeMonthAndDay) {
  // Month 12 is one past December and becomes January of the next year.
  EXPECT_EQ(isoInstantUtc(wallClockToInstant(2024, 12, 1, 0, 0, 0, 0, "UTC")),
            "2025-01-01T00:00:00.000Z");
  // February 2025 has 28 days, so day 30 lands two days later, on 2 March. parseIsoDate and
  // parseDueDateInput refuse such a day instead.
  EXPECT_EQ(isoInstantUtc(wallClockToInstant(2025, 1, 30, 12, 0, 0, 0, "UTC")),
            "2025-03-02T12:00:00.000Z");
}

TEST(Calendar, EndOfDayIsLastMillisecondOfTheDayInTheZone) {
  EXPECT_EQ(isoInstantUtc(endOfDayInstant(2025, 0, 31, "Europe/Moscow")),
            "2025-01-31T20:59:59.999Z");
  EXPECT_EQ(isoInstantUtc(endOfDayInstant(2025, 0, 31, "Asia/Kolkata")),
            "2025-01-31T18:29:59.999Z");
  // In July New York is four hours behind UTC, so its 4 July ends just before 04:00Z on the 5th.
  EXPECT_EQ(isoInstantUtc(endOfDayInstant(2024, 6, 4, "America/New_York")),
            "2024-07-05T03:59:59.999Z");
}

TEST(Calendar, WallClockPartsUseTheZoneAndA24HourClock) {
  // Midnight reads as hour 0 of the next day, never hour 24 of the previous one.
  EXPECT_EQ(wallClockParts(utcMillis(2025, 0, 31, 21, 0), "Europe/Moscow"),
            (WallClockParts{2025, 1, 1, 0, 0}));
  // 18:45Z plus 5:30 is 00:15 on 1 February, given as month 1 because months count from 0.
  EXPECT_EQ(wallClockParts(utcMillis(2025, 0, 31, 18, 45), "Asia/Kolkata"),
            (WallClockParts{2025, 1, 1, 0, 15}));
  // The parts stop at minutes: 22:59:59.999 on 31 December reads as 22:59, not rounded up to
  // 23:00.
  EXPECT_EQ(wallClockParts(utcMillis(2025, 0, 1, 3, 59, 59, 999), "America/New_York"),
            (WallClockParts{2024, 11, 31, 22, 59}));
}

TEST(Calendar, ZoneOffsetIsInWholeMinutesEastPositive) {
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(2024, 0, 15, 12), "America/New_York"), -300);
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(2024, 6, 15, 12), "America/New_York"), -240);
  // 5 hours 45 minutes is 345, so offsets need not be whole hours.
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(2024, 6, 15, 12), "Asia/Kathmandu"), 345);
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(2024, 6, 15, 12), "UTC"), 0);
  // Liberia kept -0:44:30 until 1972: half a minute rounds up, as Math.round does.
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(1960, 5, 1, 12), "Africa/Monrovia"), -44);
}

// The offset table must answer exactly what the zone rules say: at every
// transition, just before it, and on a sparse grid (including before 1900 and
// after 2100, where the table is not used).
TEST(Calendar, ZoneOffsetTableAgreesWithTheZoneRules) {
  for (const char* name : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe",
                           "Asia/Kolkata", "Africa/Casablanca", "America/Santiago",
                           "Europe/Moscow", "Africa/Monrovia"}) {
    const ZoneOffsets table(name);
    // createTimeZone hands over a new object that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    // Asks ICU directly, as the reference for the table. The false says that the instant is UTC
    // and not local time; the total offset is the standard part plus the daylight part, in
    // milliseconds.
    const auto rulesSay = [&](Millis instant) {
      std::int32_t raw = 0;
      std::int32_t dst = 0;
      UErrorCode status = U_ZERO_ERROR;
      zone->getOffset(static_cast<UDate>(instant), false, raw, dst, status);
      return static_cast<Millis>(raw) + dst;
    };
    // getNextTransition belongs to BasicTimeZone, not to the TimeZone that createTimeZone returns.
    // The assertion stops the test before a null pointer is used.
    const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    ASSERT_NE(rules, nullptr) << name;
    icu::TimeZoneTransition transition;
    UDate from = static_cast<UDate>(utcMillis(1850, 0, 1));
    int transitions = 0;
    // The false asks for a transition strictly after from. Including from itself would return the
    // same transition forever. The 2150 limit is needed too, because a zone that still changes its
    // clocks has no last transition.
    while (rules->getNextTransition(from, false, transition) &&
           transition.getTime() < utcMillis(2150, 0, 1)) {
      from = transition.getTime();
      const auto at = static_cast<Millis>(from);
      ASSERT_EQ(table.offsetAt(at), rulesSay(at)) << name << " at " << isoInstantUtc(at);
      // The millisecond before a transition must still have the old offset. Together with the
      // check at the transition itself, this catches a table whose boundary is off by one.
      ASSERT_EQ(table.offsetAt(at - 1), rulesSay(at - 1)) << name << " before " << isoInstantUtc(at);
      ++transitions;
    }
    // Without this, a zone that yielded no transitions would pass the loop with nothing compared.
    EXPECT_GT(transitions, 0) << name;
    // 997 hours is 41 days and 13 hours, so successive samples fall at different hours of the day.
    // Over 300 years that gives about 2,600 samples for each zone.
    for (Millis instant = utcMillis(1850, 0, 1); instant < utcMillis(2150, 0, 1);
         instant += 997 * 3'600'000LL) {
      ASSERT_EQ(table.offsetAt(instant), rulesSay(instant)) << name << " " << isoInstantUtc(instant);
    }
  }
}

TEST(Calendar, UnknownZoneReadsAsUtc) {
  EXPECT_FALSE(isKnownTimeZone("Mars/Olympus_Mons"));
  // An old alias counts as known, although supportedTimeZones does not offer it.
  EXPECT_TRUE(isKnownTimeZone("Asia/Calcutta"));
  // An unknown name gives offset 0 rather than an error, so a caller that must tell it from real
  // UTC has to ask isKnownTimeZone.
  EXPECT_EQ(zoneOffsetMinutes(utcMillis(2024, 6, 15, 12), "Mars/Olympus_Mons"), 0);
  EXPECT_EQ(isoDateInZone(utcMillis(2025, 0, 31, 23, 59), "Mars/Olympus_Mons"), "2025-01-31");
}

TEST(Calendar, RezoningDateOnlyDueKeepsTheCalendarDay) {
  const Millis moscowEndOfDay = endOfDayInstant(2025, 0, 31, "Europe/Moscow");
  // The day is kept, not the instant: 31 January ends at 20:59:59.999Z in Moscow and eight hours
  // later in New York.
  const Millis inNewYork = rezoneDateOnlyDue(moscowEndOfDay, "Europe/Moscow", "America/New_York");
  EXPECT_EQ(isoInstantUtc(inNewYork), "2025-02-01T04:59:59.999Z");
  EXPECT_EQ(isoDateInZone(inNewYork, "America/New_York"), "2025-01-31");
}

TEST(Calendar, RezoningTimedDueKeepsTheWallClockTime) {
  const Millis moscow1430 = wallClockToInstant(2025, 0, 31, 14, 30, 0, 0, "Europe/Moscow");
  // 14:30 in Moscow is 11:30Z and 14:30 in New York is 19:30Z, so the stored instant moves by
  // eight hours while the clock reading stays.
  const Millis moved = rezoneTimedDue(moscow1430, "Europe/Moscow", "America/New_York");
  EXPECT_EQ(wallClockParts(moved, "America/New_York"), (WallClockParts{2025, 0, 31, 14, 30}));
  EXPECT_EQ(isoInstantUtc(moved), "2025-01-31T19:30:00.000Z");
  // Seconds and milliseconds are dropped.
  EXPECT_EQ(rezoneTimedDue(moscow1430 + 42'123, "Europe/Moscow", "America/New_York"), moved);
  EXPECT_EQ(rezoneTimedDue(moscow1430, "Europe/Moscow", "Europe/Moscow"), moscow1430);
}

TEST(Calendar, NormalizingMovesADateOnlyDueToTheEndOfItsDay) {
  const Millis tokyoMidnight = wallClockToInstant(2025, 0, 31, 0, 0, 0, 0, "Asia/Tokyo");
  const Millis tokyoEndOfDay = endOfDayInstant(2025, 0, 31, "Asia/Tokyo");
  EXPECT_EQ(normalizeDateOnlyDue(tokyoMidnight, "Asia/Tokyo"), tokyoEndOfDay);
  // A due date already at the end of its day stays put, so normalizing twice does no harm.
  EXPECT_EQ(normalizeDateOnlyDue(tokyoEndOfDay, "Asia/Tokyo"), tokyoEndOfDay);
}

TEST(Calendar, SetTimeOfDayKeepsTheCalendarDayInTheZone) {
  const Millis moscowEndOfDay = endOfDayInstant(2025, 0, 31, "Europe/Moscow");
  EXPECT_EQ(isoInstantUtc(setTimeOfDay(moscowEndOfDay, 9, 0, "Europe/Moscow")),
            "2025-01-31T06:00:00.000Z");
  // Late evening in New York is already the next UTC day; the New York day counts.
  const Millis nyEvening = wallClockToInstant(2025, 0, 31, 22, 0, 0, 0, "America/New_York");
  // 22:00 in New York is 03:00Z on 1 February. Taking the UTC day would give 1 February, but the
  // result must be 08:15 on 31 January, which is 13:15Z.
  EXPECT_EQ(isoInstantUtc(setTimeOfDay(nyEvening, 8, 15, "America/New_York")),
            "2025-01-31T13:15:00.000Z");
}

TEST(Calendar, IsoDateAndTodayAreTheWallClockDayInTheZone) {
  const Millis instant = utcMillis(2025, 0, 31, 22, 0);
  EXPECT_EQ(isoDateInZone(instant, "UTC"), "2025-01-31");
  EXPECT_EQ(isoDateInZone(instant, "Europe/Moscow"), "2025-02-01");
  EXPECT_EQ(todayIsoDate("Pacific/Honolulu", instant), "2025-01-31");
  // The year is padded to four digits, so ISO dates keep a fixed width and sort as text.
  EXPECT_EQ(isoDateInZone(utcMillis(33, 0, 5), "UTC"), "0033-01-05");
}

// The expected count is a minus b: positive when a is the later day.
struct DaysBetweenCase {
  const char* a;
  const char* b;
  int expected;
};

TEST(Calendar, DaysBetweenIsoDatesCountsCalendarDays) {
  // The days on which clocks go forward last only 23 hours, so counting elapsed local hours in
  // whole days would give 0 instead of 1. A text that is not a date also gives 0, which the caller
  // cannot tell from two equal days.
  const DaysBetweenCase cases[] = {
      {"2025-03-31", "2025-03-30", 1},  // Europe changes clocks that night
      {"2024-03-11", "2024-03-10", 1},  // and New York this one
      {"2025-01-01", "2025-01-31", -30},
      {"2024-03-01", "2024-02-28", 2},
      {"2025-01-31", "2025-01-31", 0},
      {"tomorrow", "2025-01-31", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysBetweenIsoDates(c.a, c.b), c.expected) << c.a << " - " << c.b;
  }
}

struct AddDaysCase {
  const char* date;
  int days;
  const char* expected;
};

TEST(Calendar, AddDaysToIsoDateFollowsTheCalendar) {
  // 2024 is a leap year, so 365 days back from 31 January 2025 reaches only 1 February 2024. A
  // text that does not parse is returned unchanged.
  const AddDaysCase cases[] = {
      {"2024-02-28", 1, "2024-02-29"}, {"2025-02-28", 1, "2025-03-01"},
      {"2025-03-01", -1, "2025-02-28"}, {"2024-12-31", 1, "2025-01-01"},
      {"2025-01-31", -365, "2024-02-01"}, {"2025-03-30", 0, "2025-03-30"},
      {"not a date", 1, "not a date"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addDaysToIsoDate(c.date, c.days), c.expected) << c.date << " + " << c.days;
  }
}

TEST(Calendar, ParseIsoDateAcceptsOnlyTheExactShape) {
  const auto parsed = parseIsoDate("2025-01-31");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->year, 2025);
  EXPECT_EQ(parsed->month0, 0);
  EXPECT_EQ(parsed->day, 31);
  // The first texts break the fixed shape of four, two and two digits; the rest have the shape but
  // name a day that does not exist. Both must be refused.
  for (const char* bad : {"2025-1-31", "2025-01-31 ", "25-01-31", "2025/01/31", "2025-01-3x", "",
                          "2025-02-30", "2023-02-29", "2025-13-01", "2025-00-10", "2025-01-00",
                          "2025-04-31"}) {
    EXPECT_FALSE(parseIsoDate(bad)) << bad;
  }
}

struct DueTextCase {
  const char* text;
  std::optional<std::string> expectedUtc;  // nullopt: expected error
  bool hasTime;
};

TEST(DueDateText, ParsesDateOnlyAndTimedTextsInTheZone) {
  // All texts are read in Europe/Moscow, three hours ahead of UTC. A bare date becomes the end of
  // that day, 20:59:59.999Z. A time without an offset is Moscow clock time, so 10:00 gives 07:00Z,
  // while a written offset overrides the zone: 10:00 at -0530 gives 15:30Z.
  const DueTextCase cases[] = {
      {"2025-01-31", "2025-01-31T20:59:59.999Z", false},
      {"  2025-01-31\t", "2025-01-31T20:59:59.999Z", false},
      {"2025-02-30", std::nullopt, false},  // no such day: refused, not rolled over
      {"2023-02-29", std::nullopt, false},
      {"2025-00-10", std::nullopt, false},
      {"2025-01-00", std::nullopt, false},
      {"2024-02-29", "2024-02-29T20:59:59.999Z", false},
      {"2025-01-31T10:00:00Z", "2025-01-31T10:00:00.000Z", true},
      {"2025-01-31T10:00:00.5Z", "2025-01-31T10:00:00.500Z", true},
      {"2025-01-31T10:00:00+03:00", "2025-01-31T07:00:00.000Z", true},
      {"2025-01-31T10:00:00-0530", "2025-01-31T15:30:00.000Z", true},
      {"2025-01-31T10:00", "2025-01-31T07:00:00.000Z", true},  // wall clock of the zone
      {"2025-01-31 10:00:00Z", "2025-01-31T10:00:00.000Z", true},
      {"tomorrow", std::nullopt, false},
      {"2025-13-01T10:00:00Z", std::nullopt, false},
      {"2025-02-30T10:00:00Z", std::nullopt, false},
      {"2025-01-31T25:00:00Z", std::nullopt, false},
      {"2025-01-31T10:00:00+03:00junk", std::nullopt, false},
      {"2025-01-31Z", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto result = parseDueDateInput(nlohmann::json(c.text), "Europe/Moscow");
    if (!c.expectedUtc) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.text;
      EXPECT_EQ(std::get<std::string>(result), std::string("invalid dueDate: ") + c.text);
      // Refused texts have no expected instant, so the checks below, which dereference it, must
      // not be reached.
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<DueDateValue>(result)) << c.text;
    const auto& value = std::get<DueDateValue>(result);
    // A result may be valid and still hold no date, as for null input, so this is asserted before
    // the date is read.
    ASSERT_TRUE(value.dueDate) << c.text;
    EXPECT_EQ(isoInstantUtc(*value.dueDate), *c.expectedUtc) << c.text;
    EXPECT_EQ(value.dueHasTime, c.hasTime) << c.text;
  }
}

TEST(DueDateText, RejectedTextIsQuotedUntrimmed) {
  const auto result = parseDueDateInput(nlohmann::json(" tomorrow "), "UTC");
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  // There are two spaces after the colon: one belongs to the message, the other to the rejected
  // text. Trimming applies to parsing only.
  EXPECT_EQ(std::get<std::string>(result), "invalid dueDate:  tomorrow ");
}

TEST(DueDateText, NullClearsAndOtherJsonTypesAreRejected) {
  // Null is a valid way to clear the due date: it gives a value without a date, not an error text.
  const auto cleared = parseDueDateInput(nlohmann::json(nullptr), "UTC");
  ASSERT_TRUE(std::holds_alternative<DueDateValue>(cleared));
  EXPECT_FALSE(std::get<DueDateValue>(cleared).dueDate);
  EXPECT_FALSE(std::get<DueDateValue>(cleared).dueHasTime);

  // Even a number that would make a plausible instant is refused. The message quotes values other
  // than strings as their JSON text.
  const auto number = parseDueDateInput(nlohmann::json(1738353599999), "UTC");
  ASSERT_TRUE(std::holds_alternative<std::string>(number));
  EXPECT_EQ(std::get<std::string>(number), "invalid dueDate: 1738353599999");
  const auto object = parseDueDateInput(nlohmann::json::parse(R"({"d":1})"), "UTC");
  ASSERT_TRUE(std::holds_alternative<std::string>(object));
  EXPECT_EQ(std::get<std::string>(object), R"(invalid dueDate: {"d":1})");
}

TEST(DueDateText, OutputIsUtcInstantForTimedAndZoneDayForDateOnly) {
  const Millis kolkataEndOfDay = endOfDayInstant(2025, 0, 31, "Asia/Kolkata");
  EXPECT_EQ(formatDueDateOutput(std::nullopt, false, "UTC"), nlohmann::json(nullptr));
  // With a time, the output is the exact UTC instant and the zone has no effect. Without one, it
  // is the day that the instant falls on in the given zone, so a date-only due must be read in the
  // zone it was stored for.
  EXPECT_EQ(formatDueDateOutput(kolkataEndOfDay, true, "Asia/Kolkata"),
            nlohmann::json("2025-01-31T18:29:59.999Z"));
  EXPECT_EQ(formatDueDateOutput(kolkataEndOfDay, false, "Asia/Kolkata"),
            nlohmann::json("2025-01-31"));
  // The same instant is already 1 February in Tokyo.
  EXPECT_EQ(formatDueDateOutput(kolkataEndOfDay, false, "Asia/Tokyo"),
            nlohmann::json("2025-02-01"));
}

TEST(DueDateText, IsoInstantUtcHasMillisecondsAndHandlesPreEpochInstants) {
  EXPECT_EQ(isoInstantUtc(0), "1970-01-01T00:00:00.000Z");
  // One millisecond before 1970 must belong to the previous day. Division that rounds toward zero
  // would put it on 1 January 1970.
  EXPECT_EQ(isoInstantUtc(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(isoInstantUtc(utcMillis(2025, 0, 31, 18, 29, 59, 999)), "2025-01-31T18:29:59.999Z");
  // Years beyond 9999 take a sign and six digits, as in the extended ISO form.
  EXPECT_EQ(isoInstantUtc(utcMillis(10000, 0, 1)), "+010000-01-01T00:00:00.000Z");
}

struct RelativeAgeCase {
  const char* language;
  // A negative age is an instant later than now.
  Millis ageMs;
  const char* expected;
};

TEST(CalendarFormat, RelativeAgeUsesWholeUnitsAndAutomaticWording) {
  constexpr Millis kMinute = 60'000;
  // Ages are cut down to whole units, never rounded up: 5 minutes 59 seconds is 5 minutes, and 90
  // minutes is 1 hour. One day reads as "yesterday" instead of "1 day ago". German falls back to
  // English.
  const RelativeAgeCase cases[] = {
      {"en", 59'000, "just now"},
      {"en", -5 * kMinute, "just now"},  // the future
      {"en", kMinute, "1 minute ago"},
      {"en", 5 * kMinute + 59'000, "5 minutes ago"},
      {"en", 90 * kMinute, "1 hour ago"},
      {"en", 23 * 60 * kMinute, "23 hours ago"},
      {"en", 25 * 60 * kMinute, "yesterday"},
      {"en", 3 * 24 * 60 * kMinute, "3 days ago"},
      {"ru", 5 * kMinute, "5 минут назад"},
      {"ru", 90 * kMinute, "1 час назад"},
      {"ru", 25 * 60 * kMinute, "вчера"},
      {"de", 90 * kMinute, "1 hour ago"},
  };
  const Millis now = utcMillis(2025, 0, 31, 12);
  for (const auto& c : cases) {
    // The caller supplies the text for ages under a minute and for future instants, so
    // formatRelativeAge does not translate it.
    EXPECT_EQ(formatRelativeAge(now - c.ageMs, now, c.language, "just now"), c.expected)
        << c.language << " " << c.ageMs;
  }
}

TEST(CalendarFormat, ShortDateIsDayAndAbbreviatedMonthInTheZone) {
  const Millis lateJan31 = utcMillis(2025, 0, 31, 21, 30);
  EXPECT_EQ(formatShortDate(lateJan31, "UTC", "en"), "Jan 31");
  // 21:30Z is 00:30 in Moscow, so the date has already changed there.
  EXPECT_EQ(formatShortDate(lateJan31, "Europe/Moscow", "en"), "Feb 1");
  EXPECT_EQ(formatShortDate(lateJan31, "UTC", "ru"), "31 янв.");
  EXPECT_EQ(formatShortDate(lateJan31, "UTC", "fr"), "Jan 31");
  // One UTC day, two Moscow days: the texts follow the zone's day.
  EXPECT_EQ(formatShortDate(utcMillis(2025, 0, 31, 20, 30), "Europe/Moscow", "en"), "Jan 31");
  // 21:00Z is exactly midnight in Moscow and already belongs to the new day.
  EXPECT_EQ(formatShortDate(utcMillis(2025, 0, 31, 21, 0), "Europe/Moscow", "en"), "Feb 1");
  EXPECT_EQ(formatShortDate(utcMillis(2025, 0, 31, 20, 30), "Europe/Moscow", "ru"), "31 янв.");
}

TEST(CalendarFormat, DailyTitleIsTheFullDateOfTheDay) {
  // The title is made from a day text with no zone argument, so it cannot shift to a neighbouring
  // day.
  EXPECT_EQ(formatDailyTitle("2025-01-31", "en"), "January 31, 2025");
  // The year and its abbreviation are joined by a narrow no-break space.
  EXPECT_EQ(formatDailyTitle("2025-01-31", "ru"), "31 января 2025\u202Fг.");
  EXPECT_EQ(formatDailyTitle("2024-02-29", "en"), "February 29, 2024");
  // Days before 1582 keep their Gregorian date rather than the Julian one.
  EXPECT_EQ(formatDailyTitle("1500-03-02", "en"), "March 2, 1500");
  EXPECT_EQ(formatDailyTitle("0001-01-01", "en"), "January 1, 1");
}

TEST(TimeZones, SupportedZonesAreSortedIanaNames) {
  const auto zones = supportedTimeZones();
  // The order matters beyond looks: the binary search in has gives wrong answers on an unsorted
  // list.
  EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));
  const auto has = [&](const char* zone) {
    return std::binary_search(zones.begin(), zones.end(), std::string(zone));
  };
  for (const char* zone : {"UTC", "Europe/Moscow", "America/New_York", "Asia/Kolkata",
                           "Europe/Kyiv", "America/Argentina/Buenos_Aires"}) {
    EXPECT_TRUE(has(zone)) << zone;
  }
  // These aliases stay out because the list has their current names, so a zone is not offered
  // twice.
  for (const char* legacy : {"Asia/Calcutta", "Europe/Kiev", "Etc/UTC"}) {
    EXPECT_FALSE(has(legacy)) << legacy;
  }
}

TEST(TimeZones, DeviceZoneFollowsTzAndFallsBackToUtc) {
  {
    // Each block ends the life of its ScopedTz, so TZ is restored before the next case sets it.
    const ScopedTz tz("Asia/Kolkata");
    EXPECT_EQ(deviceTimeZone(), "Asia/Kolkata");
    // An empty setting means "follow the device"; a named zone takes precedence over TZ.
    EXPECT_EQ(effectiveTimeZone(""), "Asia/Kolkata");
    EXPECT_EQ(effectiveTimeZone("Europe/Moscow"), "Europe/Moscow");
  }
  {
    const ScopedTz tz("Asia/Calcutta");
    // An alias in TZ is turned into its current name, the one that supportedTimeZones lists.
    EXPECT_EQ(deviceTimeZone(), "Asia/Kolkata");
  }
  {
    const ScopedTz tz("Nowhere/Atlantis");
    EXPECT_EQ(deviceTimeZone(), "UTC");
  }
}

}  // namespace
}  // namespace veltra
