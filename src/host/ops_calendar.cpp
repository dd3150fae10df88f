// Due-date arithmetic for the task popovers: the interface says which change
// the user picked and the engine answers the `updateTaskDetails` patch, so
// days and clock times follow the workspace zone's rules in one place. The
// properties panel's creation and due texts are read here too.
#include <fmt/format.h>

#include "core/calendar.h"
#include "core/due_date_edits.h"
#include "core/month_grid.h"
#include "core/project_store.h"
#include "host/channel_ops.h"

namespace veltra {
namespace {

// The limits are compared with the 64-bit value before it is narrowed to int, so a huge number
// cannot wrap round into the range. For an hour the limits are 0 and 23, and 24 answers "expected
// 0 to 23".
int boundedInteger(const OpArgs& args, const char* key, int low, int high) {
  const std::int64_t value = args.integer(key);
  if (value < low || value > high) {
    OpArgs::invalid(key, "expected " + std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<int>(value);
}

IsoDate isoDateArg(const OpArgs& args, const char* key) {
  const std::optional<IsoDate> date = parseIsoDate(args.string(key));
  if (!date) OpArgs::invalid(key, "expected a day that exists, as YYYY-MM-DD");
  return *date;
}

// `change` selects the edit, and only the arguments that edit needs are read: "day" needs `date`,
// "time" needs `hour` and `minute`, "exactTime" needs `on`, and "clear" needs nothing more. The
// final call throws, which is why no return follows it.
DueDateEdit dueDateEditArg(const OpArgs& args) {
  const std::string change = args.string("change");
  if (change == "day") return PickDueDay{isoDateArg(args, "date")};
  if (change == "clear") return ClearDueDate{};
  if (change == "time") return PickDueTime{boundedInteger(args, "hour", 0, 23), boundedInteger(args, "minute", 0, 59)};
  if (change == "exactTime") return SwitchExactTime{args.boolean("on")};
  OpArgs::invalid("change", "expected day, clear, time or exactTime");
}

// The key must be present, with null standing for no date; leaving it out is an error. A number
// with a fraction is refused, since integer() takes whole numbers only.
std::optional<Millis> nullableMillis(const OpArgs& args, const char* key) {
  if (args.value(key).is_null()) return std::nullopt;
  return args.integer(key);
}

// Only fields the patch sets are written, so an untouched field stays out of the object. A due
// date that the patch removes is written as null, which keeps "remove it" apart from "leave it
// alone". Just the two due fields are looked at.
nlohmann::json patchJson(const TaskPatch& patch) {
  nlohmann::json out = nlohmann::json::object();
  if (patch.dueDate) out["dueDate"] = *patch.dueDate ? nlohmann::json(**patch.dueDate) : nlohmann::json(nullptr);
  if (patch.dueHasTime) out["dueHasTime"] = *patch.dueHasTime;
  return out;
}

// The day a picker marks as chosen: a day key, or an instant read in the zone.
std::optional<std::string> selectedDay(const OpArgs& args, const std::string& zone) {
  if (!args.has("selected") || args.value("selected").is_null()) return std::nullopt;
  // A day key is checked but returned as it came, without any zone conversion. Anything that is
  // not a string goes on to integer(), which refuses what is not a whole number.
  if (args.value("selected").is_string()) {
    const std::string day = args.string("selected");
    if (!parseIsoDate(day)) OpArgs::invalid("selected", "expected a day that exists, as YYYY-MM-DD");
    return day;
  }
  return isoDateInZone(args.integer("selected"), zone);
}

// Builds the data for one month of the picker. The month shown is the one asked for, else that of
// the selected day, else the current one. `now` is passed in, so "today" is settled once for the
// whole answer.
nlohmann::json monthJson(const OpArgs& args, const std::string& zone, const std::string& language, Millis now) {
  const std::string today = todayIsoDate(zone, now);
  const std::optional<std::string> selected = selectedDay(args, zone);
  const std::string weekdays = args.stringOr("weekdays", "short");
  if (weekdays != "short" && weekdays != "narrow") OpArgs::invalid("weekdays", "expected short or narrow");
  std::optional<MonthRef> month;
  if (args.has("month")) {
    // A month that was asked for must parse, or the request fails; the fallback further down is
    // only reached when the month was derived from a day.
    month = parseMonthKey(args.string("month"));
    if (!month) OpArgs::invalid("month", "expected a month as YYYY-MM");
  } else {
    // The first seven characters of a day key are its month key: "2025-03-14" gives "2025-03". The
    // view points into a temporary string that lives only to the end of this statement, so it must
    // not be stored.
    month = parseMonthKey(std::string_view(selected.value_or(today)).substr(0, 7));
  }
  // Years before 1 cannot be shown; the picker then starts at today's month.
  if (!month) month = parseMonthKey(std::string_view(today).substr(0, 7)).value_or(MonthRef{1970, 1});
  const MonthGrid grid = monthGrid(*month);
  // Both neighbours are computed even at the ends of the range and sent as null when they fall
  // outside years 1 to 9999. From January of year 1 there is no previous month, and from December
  // 9999 no next one.
  const MonthRef previous = stepMonth(*month, -1);
  const MonthRef next = stepMonth(*month, 1);
  return {{"month", monthKey(*month)},
          {"previous", previous.year >= 1 ? nlohmann::json(monthKey(previous)) : nlohmann::json(nullptr)},
          {"next", next.year <= 9999 ? nlohmann::json(monthKey(next)) : nlohmann::json(nullptr)},
          {"title", formatMonthTitle(month->year, month->month, language)},
          {"weekdays", weekdayNames(language, weekdays == "narrow")},
          {"leading", grid.leading},
          {"days", grid.days},
          {"today", today},
          {"selected", selected ? nlohmann::json(*selected) : nlohmann::json(nullptr)}};
}

// "05.03.2025" and "14:30" of an instant on the zone's wall clock.
nlohmann::json wallClockTexts(Millis instant, const std::string& zone) {
  // month0 counts from zero, hence the added one: March is 2 and prints as "03".
  const WallClockParts parts = wallClockParts(instant, zone);
  return {{"day", fmt::format("{:02}.{:02}.{:04}", parts.day, parts.month0 + 1, parts.year)},
          {"time", fmt::format("{:02}:{:02}", parts.hour, parts.minute)},
          {"hour", parts.hour},
          {"minute", parts.minute}};
}

// What the task properties panel shows of a task's dates: its creation, its
// due date (null without one), the clock the time picker opens on (09:00
// without a due date) and whether it is overdue now.
nlohmann::json taskDatesJson(const Task& task, const std::string& zone, Millis now) {
  nlohmann::json clock = {{"hour", kDefaultDueHour}, {"minute", kDefaultDueMinute}};
  nlohmann::json due = nullptr;
  if (task.dueDate) {
    due = wallClockTexts(*task.dueDate, zone);
    // The clock copies its hour and minute out of `due`, so this has to happen before `due` is
    // moved into the result below.
    clock = {{"hour", due["hour"]}, {"minute", due["minute"]}};
  }
  // Overdue needs a due date, a status other than done, and a due instant strictly before now; a
  // task due at exactly `now` is not overdue yet. The test for a due date comes first because it
  // guards the dereference.
  return {{"created", wallClockTexts(task.createdAt, zone)},
          {"due", std::move(due)},
          {"clock", std::move(clock)},
          {"overdue", task.dueDate && task.status != TaskStatus::Done && *task.dueDate < now}};
}

}  // namespace

// Zone, language and time are read inside the handlers on each call, so a changed setting takes
// effect with the next request. The store and the clock are held by reference and must outlive the
// table.
void registerCalendarOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;

  table.add("calendar.month", [&store, &clock](const OpArgs& args) -> nlohmann::json {
    return monthJson(args, store.workspaceZone(), store.state().settings.language, clock.nowMs());
  });
  table.add("calendar.taskDates", [&store, &clock](const OpArgs& args) -> nlohmann::json {
    const std::string projectId = args.string("projectId");
    const std::string taskId = args.string("taskId");
    const ProjectPtr project = store.state().findProject(projectId);
    // An unknown project gives an empty index just as an unknown task does, so one check covers
    // both and the message names both ids. Past that check `project` is not null.
    const std::optional<std::size_t> index = project ? project->findTask(taskId) : std::nullopt;
    if (!index) OpArgs::invalid("taskId", "no task " + taskId + " in project " + projectId);
    return taskDatesJson(*project->tasks[*index], store.workspaceZone(), clock.nowMs());
  });
  table.add("calendar.endOfDay", [&store](const OpArgs& args) -> nlohmann::json {
    const IsoDate date = isoDateArg(args, "date");
    return endOfDayInstant(date.year, date.month0, date.day, store.workspaceZone());
  });
  table.add("calendar.dueDatePatch", [&store](const OpArgs& args) -> nlohmann::json {
    const std::optional<Millis> dueDate = nullableMillis(args, "dueDate");
    const bool dueHasTime = args.boolean("dueHasTime");
    const DueDateEdit edit = dueDateEditArg(args);
    const std::string zone = store.workspaceZone();
    const std::optional<TaskPatch> patch = dueDateEditPatch(dueDate, dueHasTime, edit, zone);
    // When the edit yields no patch the answer is null, not an empty object.
    return patch ? patchJson(*patch) : nlohmann::json(nullptr);
  });
}

}  // namespace veltra
