/*
 * Changes workspace settings by building a draft of the store state, editing it, committing it and
 * then queueing the write to storage. Most setters are one-line edits passed through
 * `changeSetting`; the JSON-valued ones merge a partial record into the current value. The
 * language adopted from the browser is committed but not persisted. Changing the time zone also
 * recalculates due dates in live and trashed projects, so it writes tasks as well as the setting.
 */
#include <algorithm>
#include <iostream>

#include "core/calendar.h"
#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

// `change` runs on the draft before this returns, so the setters may capture their arguments by
// reference. The commit has to come before `persistSetting`, which is given only the key and not
// the new value.
void ProjectStore::changeSetting(const std::string& key,
                                 const std::function<void(WorkspaceSettings&)>& change) {
  StoreState next = draft();
  change(next.settings);
  commit(std::move(next));
  persistSetting(key);
}

void ProjectStore::setActiveView(MainView view) {
  changeSetting("activeView", [&](WorkspaceSettings& settings) { settings.activeView = view; });
}

void ProjectStore::setTheme(Theme theme) {
  changeSetting("theme", [&](WorkspaceSettings& settings) { settings.theme = theme; });
}

void ProjectStore::setLanguage(const std::string& code) {
  // An empty code withdraws the explicit choice; any other code stops `adoptBrowserLanguage` from
  // replacing it.
  languageChosen_ = !code.empty();
  changeSetting("language", [&](WorkspaceSettings& settings) { settings.language = code; });
}

// Only the first call has an effect. It records the detected code even when the next check returns
// early, which happens if the user has chosen a language, the state is not hydrated yet or the
// code is already active.
void ProjectStore::adoptBrowserLanguage(const std::string& code) {
  if (browserLanguageAdopted_) return;
  browserLanguageAdopted_ = true;
  detectedLanguage_ = code;
  if (languageChosen_ || !state_->hydrated || state_->settings.language == code) return;
  StoreState next = draft();
  next.settings.language = code;
  commit(std::move(next));
}

void ProjectStore::setTaskPanelCollapsed(bool collapsed) {
  changeSetting("taskPanelCollapsed",
                [&](WorkspaceSettings& settings) { settings.taskPanelCollapsed = collapsed; });
}

void ProjectStore::setShowTaskContext(bool show) {
  changeSetting("showTaskContext",
                [&](WorkspaceSettings& settings) { settings.showTaskContext = show; });
}

void ProjectStore::setPushEnabled(bool enabled) {
  changeSetting("pushEnabled",
                [&](WorkspaceSettings& settings) { settings.pushEnabled = enabled; });
}

void ProjectStore::setCanvasSnap(bool snap) {
  changeSetting("canvasSnap", [&](WorkspaceSettings& settings) { settings.canvasSnap = snap; });
}

void ProjectStore::setNotificationSettings(const nlohmann::json& partial) {
  changeSetting("notifications", [&](WorkspaceSettings& settings) {
    settings.notifications = mergeRecord(settings.notifications, partial);
  });
}

void ProjectStore::setMcpSettings(const nlohmann::json& partial) {
  changeSetting("mcp", [&](WorkspaceSettings& settings) {
    settings.mcp = mergeRecord(settings.mcp, partial);
  });
}

void ProjectStore::setColors(const nlohmann::json& partial) {
  changeSetting("colors", [&](WorkspaceSettings& settings) {
    settings.colors = mergeColors(settings.colors, partial);
  });
}

void ProjectStore::setAllTasksViewSettings(const nlohmann::json& partial) {
  changeSetting("allTasksViewSettings", [&](WorkspaceSettings& settings) {
    settings.allTasksViewSettings = mergeRecord(settings.allTasksViewSettings, partial);
  });
}

// Marks one tour as done; there is no path back to false here. Any tour other than `Basic` sets
// the advanced flag, and the meta key is picked by the same test so that state and storage agree.
void ProjectStore::setOnboardingDone(OnboardingTour tour) {
  StoreState next = draft();
  const bool basic = tour == OnboardingTour::Basic;
  (basic ? next.settings.onboardingBasicDone : next.settings.onboardingAdvancedDone) = true;
  commit(std::move(next));
  persistMeta(basic ? "onboardingBasicDone" : "onboardingAdvancedDone", true);
}

namespace {

// The project with every due date moved from zone `from` to `to`, or nullptr
// when none changed.
ProjectPtr rezoned(const Project& project, const std::string& from, const std::string& to) {
  // Stays empty until a due date really moves, so an unaffected project is not copied and the
  // caller can tell by the nullptr.
  std::optional<Project> changed;
  for (std::size_t index = 0; index < project.tasks.size(); ++index) {
    const Task& task = *project.tasks[index];
    if (!task.dueDate) continue;
    const Millis moved = task.hasExactTime() ? rezoneTimedDue(*task.dueDate, from, to)
                                             : rezoneDateOnlyDue(*task.dueDate, from, to);
    if (moved == *task.dueDate) continue;
    if (!changed) changed = project;
    // Tasks are shared as const, so the moved one is a fresh copy put in the same slot; the order
    // is kept.
    Task next = task;
    next.dueDate = moved;
    changed->tasks[index] = std::make_shared<const Task>(std::move(next));
  }
  return changed ? std::make_shared<const Project>(std::move(*changed)) : nullptr;
}

// Rezones every project of the list; the changed ones are collected.
std::shared_ptr<const ProjectList> rezonedList(const ProjectList& list, const std::string& from,
                                               const std::string& to,
                                               std::vector<ProjectPtr>& changed) {
  std::shared_ptr<ProjectList> result;
  for (std::size_t index = 0; index < list.size(); ++index) {
    ProjectPtr moved = rezoned(*list[index], from, to);
    if (!moved) continue;
    if (!result) result = std::make_shared<ProjectList>(list);
    result->set(index, moved);
    changed.push_back(std::move(moved));
  }
  return result;
}

}  // namespace

// An empty zone skips the check, and so does an empty list of supported zones, since there is
// nothing to compare with. An unknown zone leaves state and storage untouched.
void ProjectStore::setTimezone(const std::string& zone) {
  if (!zone.empty()) {
    const auto zones = supportedTimeZones();
    if (!zones.empty() && std::find(zones.begin(), zones.end(), zone) == zones.end()) {
      std::cerr << "[store] setTimezone: unknown time zone " << zone << '\n';
      return;
    }
  }
  const std::string from = zoneOf(state_->settings.timezone);
  const std::string to = zoneOf(zone);
  StoreState next = draft();
  next.settings.timezone = zone;
  std::vector<ProjectPtr> changed;
  // Two settings can resolve to the same zone; then the setting is still stored but no due date is
  // touched.
  if (from != to) {
    if (auto live = rezonedList(*next.projects, from, to, changed)) next.projects = live;
    if (auto trashed = rezonedList(*next.trashedProjects, from, to, changed)) {
      next.trashedProjects = trashed;
    }
  }
  commit(std::move(next));

  persistSetting("timezone");
  // `changed` holds live and trashed projects alike. Each gets one write with its full task list,
  // not just the moved tasks, and the lambda owns copies because it runs later.
  for (const auto& project : changed) {
    persistence_.persistInBackground(
        "setTimezone:upsertTasks",
        [id = project->id, tasks = project->tasks](Repository& repository) {
          repository.upsertTasks(id, tasks);
        });
  }
}

}  // namespace veltra
