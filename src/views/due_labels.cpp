/*
 * Turns due dates into what the views display: a calendar-day bucket with its name and colour, or
 * a label measuring the time left or overdue. The two use different clocks. Buckets compare dates
 * in a time zone, whereas labels compare instants in milliseconds, so a task due earlier today is
 * in the Today bucket while its label says overdue.
 */
#include "views/due_labels.h"

#include "core/calendar.h"

namespace veltra {
namespace {

constexpr Millis kMinute = 60'000;
constexpr Millis kHour = 3'600'000;
constexpr Millis kDay = 86'400'000;
constexpr std::string_view kUrgentColor = "var(--color-overdue, #ef4444)";
constexpr std::string_view kCalmColor = "var(--text-secondary)";

DueLabel label(std::string key, std::map<std::string, std::int64_t> numbers, bool urgent) {
  return {std::move(key), std::move(numbers), false, std::string(urgent ? kUrgentColor : kCalmColor), urgent};
}

}  // namespace

std::string_view toString(DueBucket bucket) {
  switch (bucket) {
    case DueBucket::Overdue: return "overdue";
    case DueBucket::Today: return "today";
    case DueBucket::Tomorrow: return "tomorrow";
    case DueBucket::ThisWeek: return "thisWeek";
    case DueBucket::NextWeek: return "nextWeek";
    case DueBucket::Later: return "later";
    case DueBucket::NoDueDate: return "noDueDate";
  }
  // Reached only by a value outside the enumerators, which is then treated as undated.
  return "noDueDate";
}

std::string_view bucketColor(DueBucket bucket) {
  switch (bucket) {
    case DueBucket::Overdue: return "#ef4444";
    case DueBucket::Today: return "#f59e0b";
    case DueBucket::Tomorrow: return "#3b82f6";
    case DueBucket::ThisWeek: return "#8b5cf6";
    case DueBucket::NextWeek: return "#06b6d4";
    case DueBucket::Later:
    case DueBucket::NoDueDate: return "#64748b";
  }
  return "#64748b";
}

DueBucket dueBucketOf(const Task& task, std::string_view todayKey, const std::string& zone) {
  if (!task.dueDate) return DueBucket::NoDueDate;
  // Positive when the due day lies after today. Converting the instant in the zone first matters,
  // as the same instant can fall on different dates in different zones.
  const int days = daysBetweenIsoDates(isoDateInZone(*task.dueDate, zone), todayKey);
  if (days < 0) return DueBucket::Overdue;
  if (days == 0) return DueBucket::Today;
  if (days == 1) return DueBucket::Tomorrow;
  if (days < 7) return DueBucket::ThisWeek;
  if (days < 14) return DueBucket::NextWeek;
  return DueBucket::Later;
}

// The branches run from the nearest span to the farthest, so each test relies on the earlier ones
// having failed. Divisions truncate, dropping partial units.
DueLabel relativeDueLabel(Millis due, bool done, Millis now) {
  if (done) return {{}, {}, true, "var(--text-muted)", false};
  const Millis diff = due - now;
  const Millis span = diff < 0 ? -diff : diff;
  const Millis minutes = span / kMinute;
  const Millis hours = span / kHour;
  const Millis days = span / kDay;
  if (diff < 0) {
    // The minutes are the remainder after whole hours: 90 minutes late gives h 1 and m 30.
    if (hours < 12) return label("due.overdueHoursMins", {{"h", hours}, {"m", minutes - hours * 60}}, true);
    // From 12 hours the minutes are dropped, and hours run up to 47 before days take over at 2.
    if (hours < 48) return label("due.overdueHours", {{"h", hours}}, true);
    if (days < 365) return label("due.overdueDays", {{"d", days}}, true);
    return label("due.overdueOverYear", {}, true);
  }
  // A due time equal to now lands here as 0 hours and 0 minutes, urgent.
  if (hours < 24) return label("due.inHoursMins", {{"h", hours}, {"m", minutes - hours * 60}}, true);
  // 50 hours ahead gives d 2 and h 2. From 24 hours on, the label is no longer urgent.
  if (days < 7) return label("due.inDaysHours", {{"d", days}, {"h", hours - days * 24}}, false);
  if (days < 365) return label("due.inDays", {{"d", days}}, false);
  return label("due.inOverYear", {}, false);
}

}  // namespace veltra
