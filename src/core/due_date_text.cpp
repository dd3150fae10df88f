// Textual due dates exchanged with peers (the text half of calendar.h).

#include <cstdlib>

#include <fmt/format.h>

#include "core/calendar.h"
#include "core/civil_date.h"

namespace veltra {

namespace {

// Both failure paths put the offending input after this prefix.
constexpr std::string_view kInvalidDueDate = "invalid dueDate: ";

// Text of nothing but white space gives an empty view, which then fails to parse as a date.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Reads an ISO 8601 text field by field; every read fails softly.
class IsoCursor {
 public:
  // Keeps a view, so the text must outlive the cursor. A failed read leaves the position where it
  // was.
  explicit IsoCursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  bool accept(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool acceptAny(std::string_view chars) {
    if (atEnd() || chars.find(text_[pos_]) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  // Exactly `count` digits.
  std::optional<int> digits(std::size_t count) {
    // The position never passes the end, so the subtraction cannot wrap around.
    if (text_.size() - pos_ < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    // Advances only after all the digits have been checked, so a short or mixed field consumes
    // nothing.
    pos_ += count;
    return value;
  }
  // One or more digits of a fraction of a second, as milliseconds (truncated).
  std::optional<int> fractionMillis() {
    int millis = 0;
    std::size_t count = 0;
    while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Digits after the third are consumed but not counted: "1239" gives 123.
      if (count < 3) millis = millis * 10 + (text_[pos_] - '0');
      ++count;
      ++pos_;
    }
    if (count == 0) return std::nullopt;
    // Pads short fractions to three places, so "5" means 500 ms and "05" means 50 ms.
    for (; count < 3; ++count) millis *= 10;
    return millis;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// YYYY-MM-DD[T ]HH:MM[:SS[.fff]][Z|±HH[:MM]|±HHMM]. Without an offset the time is
// wall clock in `zone`.
std::optional<Millis> parseIsoDateTime(std::string_view text, const std::string& zone) {
  IsoCursor in(text);
  const auto year = in.digits(4);
  if (!year || !in.accept('-')) return std::nullopt;
  const auto month = in.digits(2);
  if (!month || !in.accept('-')) return std::nullopt;
  const auto day = in.digits(2);
  if (!day || !in.acceptAny("Tt ")) return std::nullopt;
  const auto hour = in.digits(2);
  if (!hour || !in.accept(':')) return std::nullopt;
  const auto minute = in.digits(2);
  if (!minute) return std::nullopt;
  int second = 0;
  int millisecond = 0;
  if (in.accept(':')) {
    const auto parsedSecond = in.digits(2);
    if (!parsedSecond) return std::nullopt;
    second = *parsedSecond;
    if (in.accept('.')) {
      const auto fraction = in.fractionMillis();
      if (!fraction) return std::nullopt;
      millisecond = *fraction;
    }
  }
  // The month is checked before the day because daysInMonth needs a valid month; the short-circuit
  // keeps that order. Second 60 is refused, so leap seconds are not accepted.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || second > 59) {
    return std::nullopt;
  }

  // No offset was written, so the fields are a clock time in `zone`. Months are passed counted
  // from zero.
  if (in.atEnd()) {
    return wallClockToInstant(*year, *month - 1, *day, *hour, *minute, second, millisecond, zone);
  }
  int offsetMinutes = 0;
  if (!in.acceptAny("Zz")) {
    // Read before the next line consumes it, since the sign is needed after the offset's digits.
    const char sign = in.peek();
    if (!in.acceptAny("+-")) return std::nullopt;
    const auto offsetHours = in.digits(2);
    if (!offsetHours) return std::nullopt;
    int extraMinutes = 0;
    if (!in.atEnd()) {
      in.accept(':');  // +03:00 and +0300 alike
      const auto parsed = in.digits(2);
      if (!parsed) return std::nullopt;
      extraMinutes = *parsed;
    }
    if (*offsetHours > 23 || extraMinutes > 59) return std::nullopt;
    offsetMinutes = (sign == '-' ? -1 : 1) * (*offsetHours * 60 + extraMinutes);
  }
  // Anything left after the offset makes the whole text invalid.
  if (!in.atEnd()) return std::nullopt;
  // The offset is subtracted to reach UTC: 12:00+03:00 has 180 minutes and becomes 09:00Z, while
  // 12:00-05:30 has -330 and becomes 17:30Z.
  return utcMillis(*year, *month - 1, *day, *hour, *minute, second, millisecond) -
         static_cast<Millis>(offsetMinutes) * 60'000;
}

std::variant<DueDateValue, std::string> parseDueDateText(std::string_view text,
                                                         const std::string& zone) {
  const std::string_view core = trimmed(text);
  // The bare date is tried first and yields the end of that day with no clock time; text with a
  // time falls through to the next attempt.
  if (const auto date = parseIsoDate(core)) {
    return DueDateValue{endOfDayInstant(date->year, date->month0, date->day, zone), false};
  }
  if (const auto instant = parseIsoDateTime(core, zone)) return DueDateValue{*instant, true};
  // Quotes the text as it was given, before trimming.
  return std::string(kInvalidDueDate) + std::string(text);
}

}  // namespace

std::variant<DueDateValue, std::string> parseDueDateInput(const nlohmann::json& input,
                                                          const std::string& zone) {
  // Null is a valid input meaning no due date, unlike an empty string, which is an error.
  if (input.is_null()) return DueDateValue{};
  if (input.is_string()) return parseDueDateText(input.get_ref<const std::string&>(), zone);
  // Other JSON types are refused with their serialized form, so the number 42 gives "invalid
  // dueDate: 42".
  return std::string(kInvalidDueDate) + input.dump();
}

nlohmann::json formatDueDateOutput(std::optional<Millis> dueDate, bool dueHasTime,
                                   const std::string& zone) {
  // Without a due date the output is JSON null, whatever `dueHasTime` says.
  if (!dueDate) return nullptr;
  return dueHasTime ? isoInstantUtc(*dueDate) : isoDateInZone(*dueDate, zone);
}

std::string isoInstantUtc(Millis instant) {
  // Rounds down, not toward zero, so that the remainder stays within one day for instants before
  // 1970: -1 gives day -1 and 86399999 ms, printed as 1969-12-31T23:59:59.999Z.
  const std::int64_t days = floorDiv(instant, kMillisPerDay);
  const Millis msOfDay = instant - days * kMillisPerDay;
  const CivilDate date = civilFromDays(days);
  // Years outside 0-9999 take the expanded six-digit form with a sign.
  const std::string year = date.year >= 0 && date.year <= 9999
                               ? fmt::format("{:04}", date.year)
                               : fmt::format("{}{:06}", date.year < 0 ? '-' : '+',
                                             std::llabs(date.year));
  return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year, date.month, date.day,
                     msOfDay / 3'600'000, msOfDay / 60'000 % 60, msOfDay / 1000 % 60,
                     msOfDay % 1000);
}

}  // namespace veltra
