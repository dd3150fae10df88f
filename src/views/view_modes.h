#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/due_labels.h"
#include "views/view_task.h"

namespace veltra {

class LocaleCollator;

// Kanban: the cards of the three status columns (not started, in progress,
// done), each sorted by priority (high first), then dated cards by due date
// ascending, then undated ones newest first; equal due dates keep their
// incoming order. A card in `droppedOnDone` (task id -> its status before the
// drop) stays in its former column until the drop is carried out.
std::array<std::vector<ViewTask>, 3> kanbanColumns(
    const std::vector<ViewTask>& rows, const std::unordered_map<std::string, TaskStatus>& droppedOnDone);

// Timeline: "No date", "Overdue" (due before today and not done) and the
// seven days from `todayKey`, each in incoming order. Tasks due after the
// seventh day are in no column.
struct TimelineColumns {
  std::vector<ViewTask> noDate;
  std::vector<ViewTask> overdue;
  std::array<std::string, 7> dayKeys;
  std::array<std::vector<ViewTask>, 7> days;
};
TimelineColumns timelineColumns(const std::vector<ViewTask>& rows, std::string_view todayKey,
                                const std::string& zone);

// Due buckets in display order with their rows in incoming order; buckets
// without rows are left out.
std::vector<std::pair<DueBucket, std::vector<ViewTask>>> dueBucketGroups(const std::vector<ViewTask>& rows,
                                                                         std::string_view todayKey,
                                                                         const std::string& zone);

// The focus position kept inside a list of `count` rows (0 for an empty list).
std::size_t clampFocusPosition(std::int64_t position, std::size_t count);

// The table's own sort.
enum class TableField { Status, Priority, Text, Project, DueDate, CreatedAt };
std::optional<TableField> parseTableField(std::string_view text);

// Stable sort of the rows by the table's column: status by the text of the
// status keys, priority by rank, text and project by the collator, due date
// with undated rows after dated ones in ascending order, creation time.
void sortForTable(std::vector<ViewTask>& rows, TableField field, bool ascending, const LocaleCollator& collator);

}  // namespace veltra
