/*
 * Gathers what a board's cards show from the current workspace state. One call indexes the
 * projects and tasks by id, then answers the requested task cards, project cards and frames from
 * that index. An id that is not found still gets an entry, marked as not existing, so the caller
 * has something to draw. Progress in projects and frames goes through the same counts and the same
 * JSON.
 */
#include "canvas/canvas_cards.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/project_accent_color.h"
#include "views/dashboard.h"
#include "views/task_colors.h"

namespace veltra {
namespace {

using nlohmann::json;

struct FoundTask {
  TaskPtr task;
  ProjectPtr project;
};

struct Counts {
  std::int64_t done = 0;
  std::int64_t total = 0;
};

// An index built for one canvasCards call. It keeps a reference to the request and hands out
// pointers into its own map, so neither may be used after the request or the index is gone.
class Lookup {
 public:
  Lookup(const StoreState& state, const CanvasCardsRequest& request) : request_(request) {
    // Without a project list the index stays empty, and the cards read as missing.
    if (!state.projects) return;
    for (const ProjectPtr& project : *state.projects) {
      projects_.emplace(project->id, project);
      // The project is stored beside the task, because the card's status colour and the check of
      // the named project need it. A task id met again keeps its first entry.
      for (const TaskPtr& task : project->tasks) tasks_.try_emplace(task->id, FoundTask{task, project});
    }
  }

  // The task, when it is in a live project (the one its card names, if known).
  const FoundTask* task(const std::string& taskId) const {
    const auto it = tasks_.find(taskId);
    if (it == tasks_.end()) return nullptr;
    const auto named = request_.taskProjects.find(taskId);
    // A card that names another project than the one holding the task gets nothing, as if the task
    // were gone.
    if (named != request_.taskProjects.end() && named->second != it->second.project->id) return nullptr;
    return &it->second;
  }

  ProjectPtr project(const std::string& projectId) const {
    const auto it = projects_.find(projectId);
    return it == projects_.end() ? nullptr : it->second;
  }

 private:
  const CanvasCardsRequest& request_;
  std::unordered_map<std::string, ProjectPtr> projects_;
  std::unordered_map<std::string, FoundTask> tasks_;
};

Counts countsOf(const Project& project) {
  Counts counts{0, static_cast<std::int64_t>(project.tasks.size())};
  for (const TaskPtr& task : project.tasks) counts.done += task->status == TaskStatus::Done ? 1 : 0;
  return counts;
}

json progressJson(Counts counts) {
  // The colour is taken from the raw counts, not from the rounded percentage.
  return {{"done", counts.done},
          {"total", counts.total},
          {"pct", progressPercent(counts.done, counts.total)},
          {"progressColor", progressColor(counts.done, counts.total)}};
}

json taskJson(const FoundTask* found, const json& colors, const std::function<json(const Task&)>& dueLabel) {
  if (!found) {
    // The same keys as for a real task, filled with neutral defaults and built-in colours; the due
    // label callback is not called, as there is no task to give it.
    return {{"exists", false}, {"text", ""}, {"status", "not_started"}, {"priority", "medium"}, {"dueLabel", nullptr},
            {"statusColor", builtInStatusColor(TaskStatus::NotStarted)},
            {"priorityColor", builtInPriorityColor(TaskPriority::Medium)}, {"done", false}};
  }
  const Task& task = *found->task;
  return {{"exists", true},
          {"text", task.text},
          {"status", toString(task.status)},
          {"priority", toString(task.priority)},
          {"dueLabel", dueLabel(task)},
          {"statusColor", effectiveStatusColor(colors, found->project->statusColors, task.status)},
          {"priorityColor", effectivePriorityColor(colors, task.priority)},
          {"done", task.status == TaskStatus::Done}};
}

json projectJson(const ProjectPtr& project) {
  if (!project) {
    // Zero counts supply the progress keys, so a missing project has the same shape as a real one.
    json missing = progressJson({});
    missing.update({{"exists", false}, {"name", ""}, {"color", ""}});
    return missing;
  }
  json card = progressJson(countsOf(*project));
  const std::string& fill = project->fillColor.value_or("");
  // An absent fill colour and an empty one are treated alike: the accent colour derived from the
  // project id takes over.
  card.update({{"exists", true}, {"name", project->name}, {"color", fill.empty() ? projectAccentColor(project->id) : fill}});
  return card;
}

}  // namespace

std::int64_t progressPercent(std::int64_t done, std::int64_t total) {
  // Also keeps the division below from running with a zero total.
  if (total <= 0) return 0;
  // Halves round away from zero: 1 of 8 is 12.5 and becomes 13.
  return std::llround(static_cast<double>(done) / static_cast<double>(total) * 100);
}

json canvasCards(const StoreState& state, const CanvasCardsRequest& request,
                 const std::function<json(const Task&)>& dueLabel) {
  const Lookup lookup(state, request);
  const json& colors = state.settings.colors;
  json tasks = json::object();
  for (const std::string& id : request.taskIds) tasks[id] = taskJson(lookup.task(id), colors, dueLabel);
  json projects = json::object();
  for (const std::string& id : request.projectIds) projects[id] = projectJson(lookup.project(id));
  json frames = json::object();
  for (const auto& [frameId, cards] : request.frames) {
    Counts sum;
    for (const std::string& id : cards.taskIds) {
      // Missing cards add nothing to the total, so a deleted task does not hold a frame below 100
      // percent.
      if (const FoundTask* found = lookup.task(id)) {
        sum.total += 1;
        sum.done += found->task->status == TaskStatus::Done ? 1 : 0;
      }
    }
    for (const std::string& id : cards.projectIds) {
      if (const ProjectPtr project = lookup.project(id)) {
        const Counts counts = countsOf(*project);
        // A project adds its tasks, not itself: two task cards with one done and a project at 3 of
        // 6 make 4 of 8, or 50 percent. A task that has its own card and sits in a carded project
        // counts through both.
        sum.done += counts.done;
        sum.total += counts.total;
      }
    }
    // A frame without existing cards is still listed, with zero counts.
    frames[frameId] = progressJson(sum);
  }
  return {{"tasks", std::move(tasks)}, {"projects", std::move(projects)}, {"frames", std::move(frames)}};
}

}  // namespace veltra
