#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/subscription.h"

// The stored label of a task mention follows the task's text, so that exports
// and a chip left broken by the task's deletion show what the user saw last.

namespace veltra {

class ProjectStore;
struct StoreState;

// Task id -> the task's new trimmed text.
using TaskTexts = std::unordered_map<std::string, std::string>;

// Sets the `label` of every `taskMention` node of `doc` whose `taskId` is a key
// of `texts` to that text; true when a label changed. Nodes that are not
// objects are left alone, so no stored value makes it throw.
bool refreshMentionLabels(nlohmann::json& doc, const TaskTexts& texts);

// A copy of `doc` whose live mentions carry their tasks' current texts as
// labels, or nullopt when every label is current already (or `doc` mentions
// no live task). For a document an editor saves: its copy of a label may
// predate a rename.
std::optional<nlohmann::json> withCurrentMentionLabels(const nlohmann::json& doc, const StoreState& state);

// The tasks of live projects whose text changed from `before` to `after`
// (new tasks and blank texts left out).
TaskTexts changedTaskTexts(const StoreState& before, const StoreState& after);

// Watches the store and, after an operation that changed task texts, rewrites
// the labels in the documents of live projects that mention those tasks. The
// rewrite runs as a later step on the engine thread (posted through `post`),
// never inside the operation that changed the text. Which documents mention
// which tasks is cached per document text, so only changed documents are
// read again. Lives on the engine thread; `store` must outlive it.
class MentionLabelKeeper {
 public:
  // True for a project open in an editor: its labels are brought up to date
  // when the editor saves it or closes it, not rewritten underneath it.
  using OpenInEditor = std::function<bool(const std::string& projectId)>;

  MentionLabelKeeper(ProjectStore& store, Executor post);
  void leaveOpenDocuments(OpenInEditor isOpen);
  MentionLabelKeeper(const MentionLabelKeeper&) = delete;
  MentionLabelKeeper& operator=(const MentionLabelKeeper&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
  Subscription subscription_;
};

}  // namespace veltra
