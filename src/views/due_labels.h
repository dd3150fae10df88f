#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/entities.h"

namespace veltra {

enum class DueBucket { Overdue, Today, Tomorrow, ThisWeek, NextWeek, Later, NoDueDate };

// Display order of the buckets.
inline constexpr std::array<DueBucket, 7> kDueBucketOrder{DueBucket::Overdue,  DueBucket::Today,
                                                          DueBucket::Tomorrow, DueBucket::ThisWeek,
                                                          DueBucket::NextWeek, DueBucket::Later,
                                                          DueBucket::NoDueDate};

// "overdue", "today", "tomorrow", "thisWeek", "nextWeek", "later", "noDueDate".
std::string_view toString(DueBucket bucket);
// The heading colour of the bucket ("#ef4444", ...).
std::string_view bucketColor(DueBucket bucket);

// The bucket of the task's due day counted from `todayKey` (YYYY-MM-DD) in
// `zone`: before today overdue, then today, tomorrow, days 2 to 6 this week,
// 7 to 13 next week, later. Calendar days only: the time of day never counts.
DueBucket dueBucketOf(const Task& task, std::string_view todayKey, const std::string& zone);

// How far a due instant is from now, as a dictionary key with its numbers
// ("due.inHoursMins" with h and m). A done task shows its short date instead
// (`shortDate` set, no key).
struct DueLabel {
  std::string key;
  std::map<std::string, std::int64_t> numbers;
  bool shortDate = false;
  std::string color;
  bool isUrgent = false;
};

DueLabel relativeDueLabel(Millis due, bool done, Millis now);

}  // namespace veltra
