// The All Tasks view: the interface sends its state (mode, filters, departing
// ids, the moment the mode was opened, the window it draws) and gets the
// counts and the rows to draw, each with its due label made. The sorted or
// grouped rows are kept per workspace version and view state, so a request
// that only moves the window costs the rows it returns.
#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_set>

#include "core/calendar.h"
#include "core/clock.h"
#include "core/project_store.h"
#include "documents/document_index.h"
#include "documents/text_collation.h"
#include "host/channel_ops.h"
#include "host/view_pages.h"
#include "host/view_rows.h"
#include "host/view_state_args.h"
#include "views/all_tasks_rows.h"
#include "views/view_modes.h"

namespace veltra {
namespace {

// Rows sent when the request names no limit. In the column and bucket modes the limit applies to
// each column separately, so a reply can hold several times this number.
constexpr std::int64_t kDefaultWindow = 200;
// A larger limit is refused with an error instead of being cut down to this value.
constexpr std::int64_t kMaxWindow = 5000;

// What the page can ask for. Several modes differ just in how the page draws them and share one
// row layout, see layoutOf.
enum class Mode { Default, Compact, Kanban, Timeline, DueBuckets, Focus, Table, Cards };

// Names must match exactly, case included: "kanban" finds its mode, while "Kanban" falls through
// to the default list.
Mode parseMode(const std::string& text) {
  static const std::pair<const char*, Mode> kModes[] = {
      {"default", Mode::Default},  {"compact", Mode::Compact},       {"kanban", Mode::Kanban},
      {"timeline", Mode::Timeline}, {"dueBuckets", Mode::DueBuckets}, {"focus", Mode::Focus},
      {"table", Mode::Table},       {"cards", Mode::Cards}};
  for (const auto& [name, mode] : kModes) {
    if (text == name) return mode;
  }
  return Mode::Default;  // an unknown stored mode draws the default list
}

// Reduces the eight modes to the five layouts that rows are built in. Default, Compact, Focus and
// Cards give the same layout, so switching among them leaves this part of the cached view state
// unchanged. With no default label in the switch, a compiler can warn about a mode that was added
// but not mapped.
AllTasksLayout layoutOf(Mode mode) {
  switch (mode) {
    case Mode::Kanban: return AllTasksLayout::Kanban;
    case Mode::Timeline: return AllTasksLayout::Timeline;
    case Mode::DueBuckets: return AllTasksLayout::DueBuckets;
    case Mode::Table: return AllTasksLayout::Table;
    case Mode::Default:
    case Mode::Compact:
    case Mode::Focus:
    case Mode::Cards: return AllTasksLayout::List;
  }
  return AllTasksLayout::List;
}

// Reads an optional number from 0 to max, both included. The callers turn the result into an
// unsigned size, where a negative value would become a huge one, so it has to be refused here. The
// code relies on OpArgs::invalid not returning; the fallback itself is not checked.
std::int64_t windowArg(const OpArgs& args, const char* key, std::int64_t fallback, std::int64_t max) {
  if (!args.has(key)) return fallback;
  const std::int64_t value = args.integer(key);
  if (value < 0 || value > max) OpArgs::invalid(key, "out of range");
  return value;
}

nlohmann::json rowsJson(const std::vector<ViewTask>& rows, std::size_t offset, std::size_t limit,
                        const ViewTexts& texts) {
  nlohmann::json items = nlohmann::json::array();
  // Both bounds are needed, as the window may reach past the end. With 450 rows, offset 400 and
  // limit 200, rows 400 to 449 are sent; an offset of 450 or more gives an empty array.
  for (std::size_t i = offset; i < rows.size() && i < offset + limit; ++i) items.push_back(texts.row(rows[i]));
  return items;
}

// {count, rows}: a column's size and its first `limit` rows.
nlohmann::json columnJson(const std::vector<ViewTask>& rows, std::size_t limit, const ViewTexts& texts) {
  // The count covers the whole column even when the rows are cut: 1200 tasks with a limit of 200
  // give count 1200 and 200 rows, which tells the page that more exist.
  return {{"count", rows.size()}, {"rows", rowsJson(rows, 0, limit, texts)}};
}

}  // namespace

// The dictionaries are loaded once here and shared with the page and task panel operations
// registered at the end. The two caches live as long as the handler that holds them, and the store
// and clock must outlive the table.
void registerViewOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;
  auto dictionaries = loadEmbeddedDictionaries();
  auto sections = std::make_shared<DocumentIndexCache>();
  auto cache = std::make_shared<AllTasksRowsCache>();

  table.add("query.allTasks", [&store, &clock, dictionaries, sections, cache](const OpArgs& args) -> nlohmann::json {
    const StoreState& state = store.state();
    const Mode mode = parseMode(args.stringOr("mode", "default"));
    AllTasksViewState view;
    view.layout = layoutOf(mode);
    view.filters = parseAllTasksFilters(args.has("filters") ? args.value("filters") : nullptr);
    const std::vector<std::string> departingIds = args.has("departing") ? args.strings("departing")
                                                                         : std::vector<std::string>{};
    view.departing = {departingIds.begin(), departingIds.end()};
    const Millis now = clock.nowMs();
    const Millis openedAt = args.has("openedAt") ? args.integer("openedAt") : now;
    // Offset and limit are checked before the mode is looked at, so a bad value is refused even in
    // modes that ignore it. The column and bucket modes use just the limit, and Focus uses
    // neither.
    const std::size_t offset = windowArg(args, "offset", 0, std::numeric_limits<std::int32_t>::max());
    const std::size_t limit = windowArg(args, "limit", kDefaultWindow, kMaxWindow);
    const std::string zone = store.workspaceZone();
    const ViewTexts texts(dictionaries, state.settings.language, zone, now, state.settings.colors);
    // Checked in every mode: a bad view state is refused whichever mode is shown.
    view.droppedOnDone = parseDroppedOnDone(args.has("droppedOnDone") ? args.value("droppedOnDone")
                                                                       : nlohmann::json(nullptr));
    if (mode == Mode::Table) {
      const nlohmann::json sort = args.has("tableSort") ? args.object("tableSort") : nlohmann::json::object();
      // With no sort given, the table is ordered by priority, ascending. An unknown field is an
      // error, but an unknown direction is not: whatever differs from "desc" counts as ascending.
      const auto field = parseTableField(sort.value("field", "priority"));
      if (!field) OpArgs::invalid("tableSort", "unknown field");
      view.tableSort = {*field, sort.value("direction", "asc") != "desc"};
    }
    // Today is the day the mode was opened, not the day of this request. A view opened at 23:50
    // and asked again at 00:10 with the same openedAt keeps its day, so rows don't jump between
    // groups, while the due labels follow the current time.
    view.todayKey = isoDateInZone(openedAt, zone);
    view.zone = zone;
    view.language = state.settings.language;
    view.withContext = state.settings.showTaskContext;

    // The view must be complete by this point, since the kept rows are looked up by it. Offset and
    // limit are left out of it, which is why scrolling can reuse them. The result is a reference
    // into the cache, so use it within this request and before another rowsFor call.
    const AllTasksRows& rows = cache->rowsFor(state.projects, view, *sections);
    nlohmann::json result = {
        {"total", rows.total}, {"filtered", rows.filtered}, {"filtersDefault", filtersAreDefault(view.filters)}};

    switch (mode) {
      case Mode::Kanban: {
        const auto& columns = rows.kanban;
        nlohmann::json out = nlohmann::json::array();
        std::size_t shown = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
          nlohmann::json column = columnJson(columns[i], limit, texts);
          // The column's index is cast straight to TaskStatus, so the order of the columns must
          // follow the numeric order of that enum.
          column["status"] = std::string(toString(static_cast<TaskStatus>(i)));
          out.push_back(std::move(column));
          // Adds the column's full size, not the number of rows sent, so the sum does not depend
          // on the limit.
          shown += columns[i].size();
        }
        result["shown"] = shown;
        result["columns"] = std::move(out);
        return result;
      }
      case Mode::Timeline: {
        const TimelineColumns& columns = rows.timeline;
        nlohmann::json out = nlohmann::json::array();
        // These two columns come first in the reply, ahead of the days, and are counted here
        // because the loop below adds just the day columns.
        std::size_t shown = columns.noDate.size() + columns.overdue.size();
        nlohmann::json noDate = columnJson(columns.noDate, limit, texts);
        noDate["id"] = "col-nodate";
        noDate["kind"] = "noDate";
        noDate["title"] = texts.tn("units.task", static_cast<std::int64_t>(columns.noDate.size()));
        out.push_back(std::move(noDate));
        nlohmann::json overdue = columnJson(columns.overdue, limit, texts);
        overdue["id"] = "overdue";
        overdue["kind"] = "overdue";
        overdue["title"] = texts.tn("units.task", static_cast<std::int64_t>(columns.overdue.size()));
        out.push_back(std::move(overdue));
        for (std::size_t day = 0; day < columns.days.size(); ++day) {
          // days and dayKeys run in parallel: the key at an index names the day of the column at
          // the same index.
          const std::string& key = columns.dayKeys[day];
          const auto date = parseIsoDate(key);
          // Noon stands for the day when its date and weekday are formatted. It keeps well clear
          // of midnight, where a clock change could move the instant onto a neighboring date.
          const Millis noon = date ? wallClockToInstant(date->year, date->month0, date->day, 12, 0, 0, 0, zone) : 0;
          nlohmann::json column = columnJson(columns.days[day], limit, texts);
          column["id"] = "col-day-" + key;
          column["kind"] = "day";
          column["date"] = key;
          column["dayLabel"] = formatShortDate(noon, zone, texts.language());
          column["weekday"] = formatShortWeekday(noon, zone, texts.language());
          // The mark goes by position, so the first day column has to be the view's today.
          column["isToday"] = day == 0;
          out.push_back(std::move(column));
          shown += columns.days[day].size();
        }
        result["shown"] = shown;
        result["columns"] = std::move(out);
        return result;
      }
      case Mode::DueBuckets: {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& [bucket, members] : rows.buckets) {
          nlohmann::json group = columnJson(members, limit, texts);
          group["key"] = std::string(toString(bucket));
          group["color"] = std::string(bucketColor(bucket));
          group["title"] = texts.t("views.buckets." + std::string(toString(bucket)));
          out.push_back(std::move(group));
        }
        result["shown"] = rows.filtered;
        result["buckets"] = std::move(out);
        return result;
      }
      case Mode::Focus: {
        const std::int64_t position = args.has("position") ? args.integer("position") : 0;
        // The position may be stale, for instance after the list got shorter, so it is clamped to
        // the current rows and the value used is sent back. The reply then holds the one row at
        // that position, or no rows when the list is empty.
        const std::size_t at = clampFocusPosition(position, rows.rows.size());
        result["position"] = at;
        result["shown"] = rows.rows.size();
        result["offset"] = at;
        result["rows"] = rowsJson(rows.rows, at, rows.rows.empty() ? 0 : 1, texts);
        return result;
      }
      // These modes share the plain windowed reply below the switch.
      case Mode::Table:
      case Mode::Default:
      case Mode::Compact:
      case Mode::Cards: break;
    }
    // This is the length of the whole list, not of the window; with the echoed offset, the page
    // can place the rows it got within it.
    result["shown"] = rows.rows.size();
    result["offset"] = offset;
    result["rows"] = rowsJson(rows.rows, offset, limit, texts);
    return result;
  });

  registerViewPageOps(table, context, dictionaries);
  registerTaskPanelOps(table, context, dictionaries);
  registerTaskColorOps(table, context);
}

}  // namespace veltra
