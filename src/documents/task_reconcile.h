#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltra {

class DetachedTaskRegistry;
class ProjectStore;

// One run of text in the open document that carries a `taskHighlight` mark,
// as the editor reports it, in document order.
struct TaskSpan {
  std::string taskId;
  std::string markId;
  std::string text;
  // The task id this span carried before the editor's paste filter gave it
  // fresh ids (a cut task pasted back); empty for every other span.
  std::string pastedFromId;
};

struct ReconcileResult {
  std::vector<std::string> removed;   // tasks deleted because their spans vanished
  std::vector<std::string> restored;  // tasks brought back from the registry
  std::vector<std::string> orphans;   // span task ids naming no task: the editor unmarks them

  bool anything() const { return !removed.empty() || !restored.empty() || !orphans.empty(); }
};

// Brings the task records of the live project `projectId` in line with the
// spans of its document (the document decides which tasks exist):
// - a task without a span is copied into `registry` and deleted;
// - a span task id that is not a task of the project is restored from the
//   registry (same id and properties), or, for a pasted span, from the
//   registry copy of the task it was cut from, moved under the new ids;
// - any other span task id is reported as an orphan.
// Spans with an empty task id or mark id are ignored. Returns nullopt, with
// nothing changed, when the project is not live.
std::optional<ReconcileResult> reconcileTasks(ProjectStore& store, DetachedTaskRegistry& registry,
                                              const std::string& projectId,
                                              const std::vector<TaskSpan>& spans);

// Makes each task's text follow its spans: the texts of all spans of the task,
// joined in document order and trimmed; a blank result keeps the old text.
// Returns the ids of the tasks whose text changed, or nullopt when the project
// is not live.
std::optional<std::vector<std::string>> syncTaskTexts(ProjectStore& store,
                                                      const std::string& projectId,
                                                      const std::vector<TaskSpan>& spans);

}  // namespace veltra
