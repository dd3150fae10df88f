// The editor's task keys: the status cycle and the due-date steps, decided by
// the engine so that "today" is the workspace zone's day.
#include "core/calendar.h"
#include "core/clock.h"
#include "core/project_store.h"
#include "documents/task_keys.h"
#include "host/channel_ops.h"

namespace veltra {
namespace {

// Changes one task per key press and answers with the new value. Both handlers find the task,
// compute the next value from its current one, and write it through updateTaskDetails as a patch.
// findTask gives null for an unknown project as well as an unknown task, so either one is reported
// as "unknown task".
TaskPtr findTask(const StoreState& state, const std::string& projectId, const std::string& taskId) {
  const ProjectPtr project = state.findProject(projectId);
  if (!project) return nullptr;
  for (const TaskPtr& task : project->tasks) {
    if (task->id == taskId) return task;
  }
  return nullptr;
}

}  // namespace

void registerTaskKeyOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const Clock& clock = context.clock;

  table.addOutcome("task.cycleStatus", [&store](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const std::string taskId = args.string("taskId");
    const TaskPtr task = findTask(store.state(), projectId, taskId);
    if (!task) return OpOutcome::failure("unknown task: " + taskId);
    TaskPatch patch;
    patch.status = nextStatus(task->status);
    store.updateTaskDetails(projectId, taskId, patch);
    // Answers from the patch, so the task is not looked up again after the update.
    return OpOutcome::success(std::string(toString(*patch.status)));
  });
  table.addOutcome("task.stepDueDate", [&store, &clock](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const std::string taskId = args.string("taskId");
    const TaskPtr task = findTask(store.state(), projectId, taskId);
    if (!task) return OpOutcome::failure("unknown task: " + taskId);
    const std::string zone = store.workspaceZone();
    // May come back empty, which is a valid step: the patch then carries the empty value on to the
    // store.
    const std::optional<Millis> due = nextKeyboardDueDate(task->dueDate, zone, clock.nowMs());
    TaskPatch patch;
    patch.dueDate = due;
    // Set on every step, so a task that had a time of day loses it.
    patch.dueHasTime = false;
    store.updateTaskDetails(projectId, taskId, patch);
    // Both keys are present even without a date, so the answer keeps one shape.
    if (!due) return OpOutcome::success({{"dueDate", nullptr}, {"date", nullptr}});
    return OpOutcome::success({{"dueDate", *due}, {"date", dottedDate(*due, zone)}});
  });
}

}  // namespace veltra
