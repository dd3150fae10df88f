// The pages beside All Tasks: the dashboard's figures and lists, the tasks
// worth decomposing, and the trash as it is drawn with its confirmation texts.
#include "core/calendar.h"
#include "core/clock.h"
#include "core/project_accent_color.h"
#include "core/project_store.h"
#include "documents/document_index.h"
#include "host/channel_ops.h"
#include "host/view_pages.h"
#include "host/view_rows.h"
#include "views/dashboard.h"
#include "views/decompose_buckets.h"
#include "views/trash_listing.h"

namespace veltra {
namespace {

constexpr std::size_t kDeadlineCount = 6;

// Gives the list behind the pointer, or one static empty list when the pointer is null, so callers
// can loop over a missing list as if it held nothing. The result is a reference: it stays valid
// only while the shared pointer keeps its list alive.
const ProjectList& listOr(const std::shared_ptr<const ProjectList>& list) {
  static const ProjectList kNone;
  return list ? *list : kNone;
}
const FolderList& listOr(const std::shared_ptr<const FolderList>& list) {
  static const FolderList kNone;
  return list ? *list : kNone;
}

// Ties the language, colors and workspace zone from the settings to one instant, so the texts made
// from the result agree on what "now" is. Due labels follow the workspace zone; the dashboard
// passes the device zone separately for its greeting and date line.
ViewTexts textsFor(const ProjectStore& store, const std::shared_ptr<const Localization>& dictionaries, Millis now) {
  return ViewTexts(dictionaries, store.state().settings.language, store.workspaceZone(), now,
                   store.state().settings.colors);
}

// Takes an hour from 0 to 23; the bounds are exclusive, so 11 is morning, 12 and 16 are afternoon,
// and 17 is evening. The hours after midnight count as morning.
const char* greetingKey(int hour) {
  if (hour < 12) return "dashboard.greetingMorning";
  if (hour < 17) return "dashboard.greetingAfternoon";
  return "dashboard.greetingEvening";
}

// `openedAt` fixes the moment the figures count against; the greeting and the
// date line follow the device's own clock at the moment of drawing.
nlohmann::json dashboardJson(const StoreState& state, const ViewTexts& texts, Millis openedAt,
                             const std::string& deviceZone) {
  const ProjectList& projects = listOr(state.projects);
  const DashboardFigures figures = dashboardFigures(projects, openedAt);
  nlohmann::json deadlines = nlohmann::json::array();
  // The null argument takes the place of the section cache, as in query.decompose when
  // showTaskContext is off, so these rows are gathered without it whatever the setting says.
  const GatheredTasks gathered = gatherViewTasks(projects, nullptr);
  for (const ViewTask& row : upcomingDeadlines(gathered.rows, openedAt, kDeadlineCount)) {
    nlohmann::json item = texts.row(row);
    // The label reuses the due text that texts.row has just put into the item, so it has to be
    // made after the row. The get call throws if that text is not a string.
    item["label"] = texts.t("dashboard.deadlineRowAria", {{"task", row.get().text},
                                                           {"project", row.projectName()},
                                                           {"due", item["due"]["text"].get<std::string>()}});
    deadlines.push_back(std::move(item));
  }
  nlohmann::json cards = nlohmann::json::array();
  for (const ProjectProgress& card : projectProgress(projects)) {
    const Project& project = *card.project;
    const TextParams counts{{"done", std::to_string(card.done)}, {"total", std::to_string(card.total)}};
    // The card's short text needs just the two counts, while its spoken label also names the
    // project, so the name goes into a copy.
    TextParams named = counts;
    named.emplace("name", project.name);
    // A color chosen for the project wins; without one, the accent is derived from the project's
    // id and so does not change when the project is renamed.
    cards.push_back({{"id", project.id},
                     {"name", project.name},
                     {"color", project.textColor.value_or(projectAccentColor(project.id))},
                     {"done", card.done},
                     {"total", card.total},
                     {"ringColor", std::string(progressColor(card.done, card.total))},
                     {"tasksText", texts.t("dashboard.projectTasks", counts)},
                     {"label", texts.t("dashboard.projectCardAria", named)}});
  }
  // Selects both the number and the caption of the done tile, which must switch together. With 40
  // tasks done, 3 of them this week, the tile shows 3 under the weekly caption when completion
  // times are recorded, and otherwise 40 under the overall one.
  const bool recorded = figures.hasCompletedAt;
  return {
      {"openedAt", openedAt},
      {"greeting", texts.t(greetingKey(wallClockParts(texts.now(), deviceZone).hour))},
      {"dateLine", formatLongDayLine(texts.now(), deviceZone, texts.language())},
      {"total", figures.total},
      {"done", figures.done},
      {"active", figures.active},
      {"doneThisWeek", figures.doneThisWeek},
      {"hasCompletedAt", recorded},
      {"overdue", figures.overdue},
      {"dueThisWeek", figures.dueThisWeek},
      {"percent", figures.percent},
      {"progressText", texts.t("dashboard.progress", {{"done", std::to_string(figures.done)},
                                                      {"total", std::to_string(figures.total)}})},
      {"doneTile",
       {{"value", recorded ? figures.doneThisWeek : figures.done},
        {"label", texts.t(recorded ? "dashboard.doneThisWeek" : "dashboard.doneTotal")}}},
      {"projectsTotal", texts.t("dashboard.projectsTotal", {{"count", std::to_string(projects.size())}})},
      {"deadlines", std::move(deadlines)},
      {"projects", std::move(cards)},
  };
}

// Words what a trashed folder holds, for its confirmation message. Two projects and one subfolder
// give both counted phrases joined by the translated "and"; if one count is zero, just the other
// phrase is left, and with both zero the text is empty.
std::string contentsText(const TrashContents& contents, const ViewTexts& texts) {
  std::string text;
  if (contents.projects > 0) text = texts.tn("units.project", contents.projects);
  if (contents.subfolders > 0) {
    if (!text.empty()) text += " " + texts.t("common.and") + " ";
    text += texts.tn("units.subfolder", contents.subfolders);
  }
  return text;
}

// Builds the trash rows with their texts ready to draw, so the page needs no wording rules of its
// own. A row refers to either a project or a folder: wherever the project pointer is null, the
// folder is dereferenced.
nlohmann::json trashJson(const StoreState& state, const ViewTexts& texts) {
  const std::string dot = " · ";
  const std::string justNow = texts.t("time.justNow");
  nlohmann::json rows = nlohmann::json::array();
  for (const TrashRow& row : trashRows(listOr(state.trashedProjects), listOr(state.trashedFolders))) {
    const std::string& name = row.project ? row.project->name : row.folder->name;
    const std::string ago =
        texts.t("trash.deletedAgo", {{"ago", formatRelativeAge(row.deletedAt, texts.now(), texts.language(), justNow)}});
    std::string meta;
    // This general message stays for projects and empty folders. A folder with contents replaces
    // it below with one that says what would be lost along with it.
    std::string message = texts.t("trash.deleteItemMsg");
    if (row.project) {
      meta = texts.tn("units.task", static_cast<std::int64_t>(row.project->tasks.size())) + dot + ago;
    } else {
      meta = texts.t("trash.folderLabel");
      // A folder with three items inside reads as label, "contains" text with 3, then age, parted
      // by dots. An empty one skips the middle part and reads as label, then age.
      if (row.contents.total() > 0) {
        meta += dot + texts.t("trash.folderContains", {{"count", std::to_string(row.contents.total())}});
        message = texts.t("trash.folderConfirmMsg", {{"contents", contentsText(row.contents, texts)}});
      }
      meta += dot + ago;
    }
    rows.push_back({{"kind", row.project ? "project" : "folder"},
                    {"id", row.project ? row.project->id : row.folder->id},
                    {"name", name.empty() ? texts.t("trash.untitled") : name},
                    {"depth", row.depth},
                    {"deletedAt", row.deletedAt},
                    {"meta", std::move(meta)},
                    {"confirmTitle", texts.t("trash.deleteConfirmTitle", {{"name", name}})},
                    {"confirmMessage", std::move(message)}});
  }
  return {{"rows", std::move(rows)},
          {"emptyConfirmTitle", texts.t("trash.emptyConfirmTitle")},
          {"emptyConfirmMessage", texts.t("trash.emptyConfirmMsg")}};
}

}  // namespace

// The handlers hold the store and the clock by reference, so both must outlive the table. The
// dictionaries and the section cache are shared pointers copied into the handlers that use them,
// which keeps them alive as long as those handlers.
void registerViewPageOps(OpTable& table, const OpContext& context, std::shared_ptr<const Localization> dictionaries) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;
  auto sections = std::make_shared<DocumentIndexCache>();

  // A page that sends back the openedAt of its first reply keeps its figures and deadlines
  // measured from that moment across redraws. Without the argument, the current time serves as
  // both.
  table.add("query.dashboard", [&store, &clock, dictionaries](const OpArgs& args) -> nlohmann::json {
    const Millis now = clock.nowMs();
    const StoreState& state = store.state();
    return dashboardJson(state, textsFor(store, dictionaries, now),
                         args.has("openedAt") ? args.integer("openedAt") : now, store.deviceZone());
  });
  table.add("query.decompose", [&store, &clock, dictionaries, sections](const OpArgs&) -> nlohmann::json {
    const Millis now = clock.nowMs();
    const StoreState& state = store.state();
    const ViewTexts texts = textsFor(store, dictionaries, now);
    // The setting is read on each request, so switching task context on or off takes effect at the
    // next one. The cache outlives the request and can be used again.
    const GatheredTasks gathered =
        gatherViewTasks(listOr(state.projects), state.settings.showTaskContext ? sections.get() : nullptr);
    // Sorting into buckets and wording the due labels use the same clock reading, so a task cannot
    // pass its deadline between the two steps.
    const DecomposeBuckets buckets = decomposeBuckets(gathered.rows, now);
    nlohmann::json overdue = nlohmann::json::array();
    for (const ViewTask& row : buckets.overdue) overdue.push_back(texts.row(row));
    nlohmann::json soon = nlohmann::json::array();
    for (const ViewTask& row : buckets.soon) soon.push_back(texts.row(row));
    return {{"overdue", std::move(overdue)}, {"soon", std::move(soon)}};
  });
  // Works straight from the project list and replies with a bare number, without gathering rows or
  // making texts for them.
  table.add("query.decomposeCount", [&store, &clock](const OpArgs&) -> nlohmann::json {
    return decomposeCount(listOr(store.state().projects), clock.nowMs());
  });
  table.add("query.trash", [&store, &clock, dictionaries](const OpArgs&) -> nlohmann::json {
    const StoreState& state = store.state();
    return trashJson(state, textsFor(store, dictionaries, clock.nowMs()));
  });
}

}  // namespace veltra
