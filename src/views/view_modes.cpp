/*
 * Turns one flat list of task rows into the shapes of the task views: status columns, a seven-day
 * timeline, due buckets and a sorted table. The grouping functions copy rows into their groups in
 * one pass, so the incoming order survives wherever no sort follows, while the table sort reorders
 * the caller's vector in place. Days are compared as ISO dates in the caller's zone, with today
 * passed in by the caller. Nothing is kept between calls.
 */
#include "views/view_modes.h"
#include "views/compare_sign.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/calendar.h"
#include "documents/text_collation.h"
#include "views/task_filters.h"

namespace veltra {
namespace {

// Two dated cards never get as far as createdAt: with equal due dates the answer is false both
// ways, so they tie and the stable sort keeps their order. Any change must keep this a strict weak
// ordering, which std::stable_sort requires.
bool kanbanBefore(const ViewTask& a, const ViewTask& b) {
  const Task& x = a.get();
  const Task& y = b.get();
  if (const int rank = priorityRank(x.priority) - priorityRank(y.priority); rank != 0) return rank < 0;
  if (x.dueDate && y.dueDate) return *x.dueDate < *y.dueDate;
  // Exactly one of the two has a date here, and that one goes first.
  if (x.dueDate || y.dueDate) return x.dueDate.has_value();
  return x.createdAt > y.createdAt;
}

}  // namespace

std::array<std::vector<ViewTask>, 3> kanbanColumns(
    const std::vector<ViewTask>& rows, const std::unordered_map<std::string, TaskStatus>& droppedOnDone) {
  std::array<std::vector<ViewTask>, 3> columns;
  for (const ViewTask& row : rows) {
    TaskStatus status = row.get().status;
    // The override only picks the column; the copied row still points to the task with its current
    // status.
    if (const auto former = droppedOnDone.find(row.get().id); former != droppedOnDone.end()) status = former->second;
    // The enum value is the column index, so TaskStatus has to stay within 0 to 2 in column order.
    columns[static_cast<int>(status)].push_back(row);
  }
  for (auto& column : columns) std::stable_sort(column.begin(), column.end(), kanbanBefore);
  return columns;
}

TimelineColumns timelineColumns(const std::vector<ViewTask>& rows, std::string_view todayKey,
                                const std::string& zone) {
  TimelineColumns columns;
  for (int day = 0; day < 7; ++day) columns.dayKeys[day] = addDaysToIsoDate(todayKey, day);
  for (const ViewTask& row : rows) {
    const Task& task = row.get();
    if (!task.dueDate) {
      columns.noDate.push_back(row);
      continue;
    }
    // The due instant becomes a calendar day before the subtraction, so the time of day does not
    // count: due on the 12th with today the 10th gives 2 and lands in days[2].
    const int days = daysBetweenIsoDates(isoDateInZone(*task.dueDate, zone), todayKey);
    if (days < 0) {
      // A done task with a past due date appears in no column, while a done task due within the
      // seven days still shows on its day.
      if (task.status != TaskStatus::Done) columns.overdue.push_back(row);
    } else if (days < 7) {
      columns.days[days].push_back(row);
    }
  }
  return columns;
}

std::vector<std::pair<DueBucket, std::vector<ViewTask>>> dueBucketGroups(const std::vector<ViewTask>& rows,
                                                                         std::string_view todayKey,
                                                                         const std::string& zone) {
  // Indexed by enum value, so DueBucket values must run from 0 and stay below the size of
  // kDueBucketOrder. The display order comes from the second loop alone.
  std::array<std::vector<ViewTask>, kDueBucketOrder.size()> byBucket;
  for (const ViewTask& row : rows) byBucket[static_cast<int>(dueBucketOf(row.get(), todayKey, zone))].push_back(row);
  std::vector<std::pair<DueBucket, std::vector<ViewTask>>> groups;
  for (DueBucket bucket : kDueBucketOrder) {
    auto& members = byBucket[static_cast<int>(bucket)];
    if (!members.empty()) groups.emplace_back(bucket, std::move(members));
  }
  return groups;
}

std::size_t clampFocusPosition(std::int64_t position, std::size_t count) {
  // Both cases must be settled before the next line: with no rows count - 1 would wrap around, and
  // a negative position would turn into a huge one. Of 4 rows, position 9 gives 3 and position -2
  // gives 0.
  if (count == 0 || position < 0) return 0;
  return std::min(static_cast<std::size_t>(position), count - 1);
}

// Matches exactly and with case, so "duedate" gives nullopt.
std::optional<TableField> parseTableField(std::string_view text) {
  if (text == "status") return TableField::Status;
  if (text == "priority") return TableField::Priority;
  if (text == "text") return TableField::Text;
  if (text == "project") return TableField::Project;
  if (text == "dueDate") return TableField::DueDate;
  if (text == "createdAt") return TableField::CreatedAt;
  return std::nullopt;
}

namespace {

// Sorts by collation keys made once per row (once per project for project
// names) instead of collating the two texts at every comparison.
void sortByCollationKey(std::vector<ViewTask>& rows, TableField field, int s, const LocaleCollator& collator) {
  // Keyed by the project's address: rows that point to the same Project share one key.
  std::unordered_map<const Project*, std::string> projectKeys;
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (field == TableField::Text) {
      keyed.emplace_back(collator.sortKey(rows[i].get().text), i);
      continue;
    }
    // try_emplace leaves an existing key alone, so the collator is asked only when the entry is
    // new.
    auto [key, added] = projectKeys.try_emplace(rows[i].project);
    if (added) key->second = collator.sortKey(rows[i].projectName());
    keyed.emplace_back(key->second, i);
  }
  // Descending order flips the sign of the comparison instead of reversing the result, so rows
  // with equal keys keep their incoming order in both directions.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [s](const auto& a, const auto& b) { return s * compareSign(a.first.compare(b.first)) < 0; });
  std::vector<ViewTask> sorted;
  sorted.reserve(rows.size());
  // The indexes refer to the old positions, so the rows go to a second vector; moving them within
  // `rows` would overwrite some not yet read.
  for (const auto& [key, index] : keyed) sorted.push_back(std::move(rows[index]));
  rows = std::move(sorted);
}

}  // namespace

void sortForTable(std::vector<ViewTask>& rows, TableField field, bool ascending, const LocaleCollator& collator) {
  const int s = ascending ? 1 : -1;
  if (field == TableField::Text || field == TableField::Project) {
    sortByCollationKey(rows, field, s, collator);
    return;
  }
  const auto compare = [&](const ViewTask& a, const ViewTask& b) -> int {
    const Task& x = a.get();
    const Task& y = b.get();
    switch (field) {
      // Compares the texts of the keys, so the order is that of the strings and not that of the
      // enum or the kanban columns.
      case TableField::Status: return s * compareSign(toString(x.status).compare(toString(y.status)));
      case TableField::Priority: return s * compareSign(priorityRank(x.priority) - priorityRank(y.priority));
      case TableField::Text:
      case TableField::Project: return 0;  // sorted by collation keys above
      case TableField::DueDate:
        if (!x.dueDate && !y.dueDate) return 0;
        // The sign takes part here too, so undated rows come last in ascending order and first in
        // descending order.
        if (!y.dueDate) return -s;
        if (!x.dueDate) return s;
        return s * compareSign(*x.dueDate - *y.dueDate);
      case TableField::CreatedAt: return s * compareSign(x.createdAt - y.createdAt);
    }
    return 0;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const ViewTask& a, const ViewTask& b) { return compare(a, b) < 0; });
}

}  // namespace veltra
