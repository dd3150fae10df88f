// The task panel's list: the interface sends the panel's filters and sort and
// gets the ids of the tasks to draw, in order, each with its due label made.
#include "core/clock.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/view_pages.h"
#include "host/view_rows.h"
#include "views/task_panel_list.h"

namespace veltra {
namespace {

// Turns the panel's filter and sort arguments into an ordered list of rows, each a task id with
// its due label. panelFiltersArg reads the arguments, panelTasks picks and orders the project's
// tasks, and ViewTexts makes the labels. An absent list and an empty one both leave the filter set
// empty, and an absent sort keeps the PanelFilters default. One unknown name refuses the whole
// request.
PanelFilters panelFiltersArg(const OpArgs& args) {
  PanelFilters filters;
  if (args.has("statuses")) {
    for (const std::string& name : args.strings("statuses")) {
      const auto status = parseTaskStatus(name);
      if (!status) OpArgs::invalid("statuses", "unknown status " + name);
      filters.statuses.insert(*status);
    }
  }
  if (args.has("priorities")) {
    for (const std::string& name : args.strings("priorities")) {
      const auto priority = parseTaskPriority(name);
      if (!priority) OpArgs::invalid("priorities", "unknown priority " + name);
      filters.priorities.insert(*priority);
    }
  }
  if (args.has("sort")) {
    const auto sort = parsePanelSort(args.string("sort"));
    if (!sort) OpArgs::invalid("sort", "expected default, dueDate, priority or status");
    filters.sort = *sort;
  }
  return filters;
}

}  // namespace

// The handler holds its own share of the dictionaries, while the store and clock are held by
// reference and must outlive the table.
void registerTaskPanelOps(OpTable& table, const OpContext& context, std::shared_ptr<const Localization> dictionaries) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;
  table.addOutcome("query.taskPanel", [&store, &clock, dictionaries](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    // Parsed before the project is looked up, so a bad filter is reported even when the project is
    // unknown too.
    const PanelFilters filters = panelFiltersArg(args);
    const StoreState& state = store.state();
    const ProjectPtr project = state.findProject(projectId);
    if (!project) return OpOutcome::failure("unknown project: " + projectId);
    // Built once per request with a single clock reading, so all rows are labelled against the
    // same moment.
    const ViewTexts texts(dictionaries, state.settings.language, store.workspaceZone(), clock.nowMs(),
                          state.settings.colors);
    nlohmann::json rows = nlohmann::json::array();
    for (const TaskPtr& task : panelTasks(project->tasks, filters)) {
      rows.push_back({{"id", task->id}, {"due", texts.dueLabel(*task)}});
    }
    return OpOutcome::success({{"rows", std::move(rows)}});
  });
}

}  // namespace veltra
