/*
 * Moves a task between projects, turns a task into a project of its own and splits a task into
 * subtasks, keeping the task records and the documents that mention them in step. Each operation
 * edits copies of the affected projects, commits them in a single draft and then queues a
 * repository call. Where that call carries a whole document, buffered content of the same project
 * is superseded first; `decomposeTask` instead hands its new document to the buffer.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "core/document_ops.h"
#include "core/project_store.h"
#include "core/store_lists.h"

namespace veltra {

namespace {

ProjectPtr makeProject(Project project) {
  return std::make_shared<const Project>(std::move(project));
}

// The fragment standing for a task whose span is gone: its text, marked.
nlohmann::json fallbackFragment(const Task& task) {
  nlohmann::json fragment = nlohmann::json::array();
  // A task without text gives an empty array, so callers must accept a fragment with no nodes.
  if (!task.text.empty()) fragment.push_back(markedTextNode(task.text, task.id, task.markId));
  return fragment;
}

// Copies of the two live projects a task moves between, with the task's place in
// the source. Empty (with a warning) when either is missing, the kinds differ or
// the task is not in the source.
struct TaskMove {
  std::size_t sourceIndex = 0;
  std::size_t targetIndex = 0;
  // Refers to `source.tasks` as it was found; it is stale once `transferTask` has run.
  std::size_t taskIndex = 0;
  // Both projects are private copies, so nothing shows in the store until `withMovedProjects` puts
  // them into a new list.
  Project source;
  Project target;

  // Call this before `transferTask`. With three tasks and `taskIndex` 2, the erase leaves two
  // tasks and index 2 lies past the end.
  TaskPtr task() const { return source.tasks[taskIndex]; }

  // Takes the task out of the source and adds it to the target, both changed at `time`.
  void transferTask(Millis time) {
    // The push must come before the erase, because `task()` looks the task up by its index in the
    // source. The task record itself is shared unchanged and lands last in the target.
    target.tasks.push_back(task());
    source.tasks.erase(source.tasks.begin() + static_cast<std::ptrdiff_t>(taskIndex));
    source.updatedAt = time;
    target.updatedAt = time;
  }
};

// Equal ids and unknown projects give an empty result without a log line; a kind mismatch and a
// missing task are logged under the name in `operation`. The indices in the result are valid only
// for the list passed in.
std::optional<TaskMove> findTaskMove(const ProjectList& projects, std::string_view operation,
                                     const std::string& sourceId, const std::string& taskId,
                                     const std::string& targetId) {
  if (sourceId == targetId) return std::nullopt;
  const auto sourceIndex = indexOfProject(projects, sourceId);
  const auto targetIndex = indexOfProject(projects, targetId);
  if (!sourceIndex || !targetIndex) return std::nullopt;
  // The 0 is a placeholder for the task index, filled in once the task has been found in the
  // copied source.
  TaskMove move{*sourceIndex, *targetIndex, 0, *projects[*sourceIndex], *projects[*targetIndex]};
  if (!sameProjectKind(move.source, move.target)) {
    std::cerr << "[store] " << operation << ": cross-kind move blocked " << sourceId << " -> "
              << targetId << '\n';
    return std::nullopt;
  }
  const auto taskIndex = move.source.findTask(taskId);
  if (!taskIndex) {
    std::cerr << "[store] " << operation << ": task not found " << taskId << '\n';
    return std::nullopt;
  }
  move.taskIndex = *taskIndex;
  return move;
}

// The project list with both projects of the move replaced.
std::shared_ptr<const ProjectList> withMovedProjects(const ProjectList& projects, TaskMove move) {
  // `projects` must be the list that `findTaskMove` searched, as the indices come from there. The
  // two slots differ because equal ids were turned away earlier, so neither `set` overwrites the
  // other.
  auto next = std::make_shared<ProjectList>(projects);
  next->set(move.sourceIndex, makeProject(std::move(move.source)));
  next->set(move.targetIndex, makeProject(std::move(move.target)));
  return next;
}

}  // namespace

// Moves the task together with its piece of the source document, so both documents change. Compare
// `moveTaskRecordAndAppend`, which leaves the source document alone.
void ProjectStore::moveTaskToProject(const std::string& sourceId, const std::string& taskId,
                                     const std::string& targetId) {
  auto move = findTaskMove(*state_->projects, "moveTaskToProject", sourceId, taskId, targetId);
  if (!move) return;
  const TaskPtr task = move->task();
  TaskFragmentExtraction extraction =
      takeTaskFragment(move->source.content.parse(), task->id, task->markId);
  // The record can outlive its span in the text; the target then gets a node rebuilt from the
  // task's own text and ids.
  if (extraction.fragment.empty()) extraction.fragment = fallbackFragment(*task);

  // One timestamp serves both projects and the repository call, so memory and storage hold the
  // same value.
  const Millis time = now();
  move->transferTask(time);
  move->source.content = JsonText::fromJson(extraction.document);
  move->target.content =
      JsonText::fromJson(appendParagraph(move->target.content.parse(), extraction.fragment));
  // Copied now because `*move` is moved from when the new list is built, while the background
  // write still needs both documents.
  const JsonText sourceDocument = move->source.content;
  const JsonText targetDocument = move->target.content;

  StoreState next = draft();
  next.projects = withMovedProjects(*state_->projects, std::move(*move));
  commit(std::move(next));

  // This write carries both documents; older buffered ones must not follow it.
  buffered_.supersedeContent(sourceId);
  buffered_.supersedeContent(targetId);
  persistence_.persistInBackground("moveTaskToProject", [taskId, sourceId, targetId, sourceDocument,
                                                         targetDocument,
                                                         time](Repository& repository) {
    repository.moveTaskToProject(taskId, sourceId, targetId, sourceDocument, targetDocument, time);
  });
}

// Moves only the record and appends the given nodes to the target. The source project loses the
// task from its list, but its document is neither edited nor written here.
void ProjectStore::moveTaskRecordAndAppend(const std::string& sourceId, const std::string& taskId,
                                           const std::string& targetId,
                                           const nlohmann::json& fragment) {
  auto move =
      findTaskMove(*state_->projects, "moveTaskRecordAndAppend", sourceId, taskId, targetId);
  if (!move) return;
  // Anything but a non-empty array falls back to the task's text. This has to happen before
  // `transferTask`, since `task()` depends on the old index.
  const nlohmann::json nodes =
      fragment.is_array() && !fragment.empty() ? fragment : fallbackFragment(*move->task());

  const Millis time = now();
  move->transferTask(time);
  move->target.content = JsonText::fromJson(appendParagraph(move->target.content.parse(), nodes));
  const JsonText targetDocument = move->target.content;

  StoreState next = draft();
  next.projects = withMovedProjects(*state_->projects, std::move(*move));
  commit(std::move(next));

  // Only the target's document is in this write, so buffered content of the source is left
  // pending.
  buffered_.supersedeContent(targetId);
  persistence_.persistInBackground(
      "moveTaskRecordToProject",
      [taskId, sourceId, targetId, targetDocument, time](Repository& repository) {
        repository.moveTaskRecordToProject(taskId, sourceId, targetId, targetDocument, time);
      });
}

// Returns the new project's id, or an empty optional when the project or the task is not found, in
// which case nothing changes.
std::optional<std::string> ProjectStore::convertTaskToProject(const std::string& projectId,
                                                              const std::string& taskId) {
  const auto sourceIndex = indexOfProject(*state_->projects, projectId);
  if (!sourceIndex) return std::nullopt;
  Project source = *(*state_->projects)[*sourceIndex];
  const auto taskIndex = source.findTask(taskId);
  if (!taskIndex) {
    std::cerr << "[store] convertTaskToProject: task not found " << taskId << '\n';
    return std::nullopt;
  }
  // Copied by value because the task is erased from `source` below while its ids and text are
  // still in use.
  const Task task = *source.tasks[*taskIndex];
  const Millis time = now();

  Project created;
  created.id = newId();
  created.name = trimText(task.text);
  // A text of only blanks trims to nothing, and the project still needs a name for its title and
  // document.
  if (created.name.empty()) created.name = "Untitled Project";
  created.folderId = source.folderId;
  created.content = JsonText::fromJson(titledDocument(created.name));
  created.createdAt = created.updatedAt = time;

  // No fragment is carried over as in a move; the new document comes from the title alone.
  source.content =
      JsonText::fromJson(removeTaskMarks(source.content.parse(), task.id, task.markId));
  source.tasks.erase(source.tasks.begin() + static_cast<std::ptrdiff_t>(*taskIndex));
  source.updatedAt = time;
  const JsonText sourceDocument = source.content;

  auto projects = std::make_shared<ProjectList>(*state_->projects);
  projects->set(*sourceIndex, makeProject(std::move(source)));
  // Appending at the end keeps `sourceIndex` valid. `created` is copied, not moved, because its id
  // and the background write need it afterwards.
  projects->push_back(makeProject(created));
  StoreState next = draft();
  next.projects = std::move(projects);
  next.settings.activeProjectId = created.id;
  commit(std::move(next));

  buffered_.supersedeContent(projectId);
  // The captures `order` and `active` are read from `state_` after the commit, so they already
  // include the new project and its activation. Building this lambda before the commit would store
  // the old order.
  persistence_.persistInBackground(
      "convertTaskToProject",
      [created, projectId, sourceDocument, taskId, order = state_->liveProjectIds(),
       active = state_->settings.activeProjectId, time](Repository& repository) {
        repository.convertTaskToProject(created, projectId, sourceDocument, taskId, order, active,
                                        time);
      });
  return created.id;
}

void ProjectStore::decomposeTask(const std::string& projectId, const std::string& parentTaskId,
                                 const std::vector<SubtaskItem>& items) {
  // Items are trimmed and blank ones dropped: " a ", "  " and "b" leave "a" and "b". If none
  // remain, the project is not touched.
  std::vector<SubtaskItem> kept;
  for (const auto& item : items) {
    SubtaskItem trimmed = item;
    trimmed.text = trimText(item.text);
    if (!trimmed.text.empty()) kept.push_back(std::move(trimmed));
  }
  if (kept.empty()) return;
  const Millis time = now();
  // `created` and `content` are filled inside the edit and live outside it, because the writes
  // after the commit need them.
  std::vector<TaskPtr> created;
  JsonText content;
  const bool committed = editLiveProject(projectId, [&](Project& project) {
    const auto parentIndex = project.findTask(parentTaskId);
    if (!parentIndex) {
      std::cerr << "[store] decomposeTask: parent task not found " << parentTaskId << '\n';
      return false;
    }
    const Task& parent = *project.tasks[*parentIndex];
    std::vector<SubtaskSpan> spans;
    for (const auto& item : kept) {
      Task task;
      task.id = newId();
      // The same id pair goes into the record and into its span, which is what ties the inserted
      // text to the task.
      task.markId = newId();
      task.text = item.text;
      task.priority = item.priority;
      task.dueDate = item.dueDate;
      // Set only when true; an absent value and an explicit false both leave the field at its
      // default.
      if (item.dueHasTime.value_or(false)) task.dueHasTime = true;
      task.createdAt = time;
      task.updatedAt = time;
      spans.push_back(SubtaskSpan{task.text, task.id, task.markId});
      created.push_back(std::make_shared<const Task>(std::move(task)));
    }
    project.content =
        JsonText::fromJson(insertDecomposition(project.content.parse(), parent.id, parent.markId,
                                               decompositionHeadingText(parent.text), spans));
    project.tasks.insert(project.tasks.end(), created.begin(), created.end());
    project.updatedAt = time;
    content = project.content;
    return true;
  });
  if (!committed) return;

  // The document goes through the content buffer with the edit's timestamp, while the new tasks
  // are queued at once as records of their own.
  buffered_.bufferContent(projectId, content, time);
  persistence_.persistInBackground("decomposeTask", [projectId, created](Repository& repository) {
    repository.upsertTasks(projectId, created);
  });
}

}  // namespace veltra
