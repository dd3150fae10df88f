// Due-date arithmetic for the task popovers: the interface says which change
// the user picked and the engine answers the `updateTaskDetails` patch, so
// days and clock times follow the workspace zone's rules in one place.
#include "core/calendar.h"
#include "core/due_date_edits.h"
#include "core/project_store.h"
#include "host/channel_ops.h"

namespace veltra {
namespace {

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

DueDateEdit dueDateEditArg(const OpArgs& args) {
  const std::string change = args.string("change");
  if (change == "day") return PickDueDay{isoDateArg(args, "date")};
  if (change == "clear") return ClearDueDate{};
  if (change == "time") return PickDueTime{boundedInteger(args, "hour", 0, 23), boundedInteger(args, "minute", 0, 59)};
  if (change == "exactTime") return SwitchExactTime{args.boolean("on")};
  OpArgs::invalid("change", "expected day, clear, time or exactTime");
}

std::optional<Millis> nullableMillis(const OpArgs& args, const char* key) {
  if (args.value(key).is_null()) return std::nullopt;
  return args.integer(key);
}

nlohmann::json patchJson(const TaskPatch& patch) {
  nlohmann::json out = nlohmann::json::object();
  if (patch.dueDate) out["dueDate"] = *patch.dueDate ? nlohmann::json(**patch.dueDate) : nlohmann::json(nullptr);
  if (patch.dueHasTime) out["dueHasTime"] = *patch.dueHasTime;
  return out;
}

}  // namespace

void registerCalendarOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;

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
    return patch ? patchJson(*patch) : nlohmann::json(nullptr);
  });
}

}  // namespace veltra
