/*
 * Keeps the label stored in task mentions equal to the text of the task. A store change is reduced
 * by changedTaskTexts() to the tasks whose text differs; MentionLabelKeeper collects these in
 * `pending` and posts one step, in which State::apply() finds the documents that mention them and
 * saves those whose labels really change. withCurrentMentionLabels() does the same for a single
 * document against the whole state, without the store being written. Both rewrite through
 * refreshMentionLabels(), and document walks go through forEachMention().
 */
#include "documents/mention_labels.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/project_store.h"
#include "documents/utf8_text.h"

namespace veltra {
namespace {

using json = nlohmann::json;

bool isMention(const json& node) {
  const auto type = node.find("type");
  return type != node.end() && type->is_string() && type->get_ref<const std::string&>() == "taskMention";
}

// The mention's task id, or null when it has none.
const std::string* mentionTaskId(const json& node) {
  const auto attrs = node.find("attrs");
  if (attrs == node.end() || !attrs->is_object()) return nullptr;
  const auto taskId = attrs->find("taskId");
  return taskId != attrs->end() && taskId->is_string() ? &taskId->get_ref<const std::string&>() : nullptr;
}

// Works on const and mutable documents alike, going depth first through `content` arrays. A
// mention is handed to `visit` and not searched further.
template <typename Node, typename Visit>
void forEachMention(Node& node, const Visit& visit) {
  if (!node.is_object()) return;
  if (isMention(node)) {
    visit(node);
    return;
  }
  const auto content = node.find("content");
  if (content == node.end() || !content->is_array()) return;
  for (auto& child : *content) forEachMention(child, visit);
}

// The task ids a document's mentions refer to; a document without the word
// "taskMention" in its text is not parsed at all.
std::unordered_set<std::string> mentionedTaskIds(const JsonText& content) {
  std::unordered_set<std::string> ids;
  // A cheap test that may let through a document where the word is ordinary text; the walk below
  // then finds no mention.
  if (content.str().find("\"taskMention\"") == std::string::npos) return ids;
  json doc = content.parse();
  forEachMention(doc, [&](json& mention) {
    if (const std::string* taskId = mentionTaskId(mention)) ids.insert(*taskId);
  });
  return ids;
}

void addChangedTexts(const Project& before, const Project& after, TaskTexts& changed) {
  if (before.tasks == after.tasks) return;
  for (const TaskPtr& task : after.tasks) {
    const auto index = before.findTask(task->id);
    // A task absent from the old project has no earlier text to differ from.
    if (!index) continue;
    const TaskPtr& previous = before.tasks[*index];
    if (previous == task || previous->text == task->text) continue;
    const std::string_view text = trimText(task->text);
    // A task whose text became blank is left out, so its mentions keep their last label.
    if (!text.empty()) changed[task->id] = std::string(text);
  }
}

}  // namespace

bool refreshMentionLabels(json& doc, const TaskTexts& texts) {
  bool changed = false;
  forEachMention(doc, [&](json& mention) {
    const std::string* taskId = mentionTaskId(mention);
    if (taskId == nullptr) return;
    const auto text = texts.find(*taskId);
    if (text == texts.end()) return;
    // A task id was found, so `attrs` is known to be an object; a missing `label` is created here
    // and then filled.
    json& label = mention["attrs"]["label"];
    // Equal labels do not count as a change, which spares the caller a needless save.
    if (label.is_string() && label.get_ref<const std::string&>() == text->second) return;
    label = text->second;
    changed = true;
  });
  return changed;
}

std::optional<json> withCurrentMentionLabels(const json& doc, const StoreState& state) {
  std::unordered_set<std::string> wanted;
  forEachMention(doc, [&](const json& mention) {
    if (const std::string* taskId = mentionTaskId(mention)) wanted.insert(*taskId);
  });
  if (wanted.empty() || !state.projects) return std::nullopt;
  TaskTexts texts;
  for (const ProjectPtr& project : *state.projects) {
    for (const TaskPtr& task : project->tasks) {
      if (!wanted.contains(task->id)) continue;
      const std::string_view text = trimText(task->text);
      if (!text.empty()) texts.emplace(task->id, std::string(text));
    }
    // Ends the search once each wanted task has a text. Deleted or blank tasks never get one, so
    // with such a mention all projects are searched.
    if (texts.size() == wanted.size()) break;
  }
  bool stale = false;
  forEachMention(doc, [&](const json& mention) {
    const std::string* taskId = mentionTaskId(mention);
    // Once one stale label is found the remaining mentions are skipped; without this check a later
    // current label would set the flag back to false.
    if (stale || taskId == nullptr) return;
    const auto text = texts.find(*taskId);
    if (text == texts.end()) return;
    const auto attrs = mention.find("attrs");
    const auto label = attrs->find("label");
    stale = label == attrs->end() || !label->is_string() || label->get_ref<const std::string&>() != text->second;
  });
  if (!stale) return std::nullopt;
  // The copy is made this late so that a document with current labels costs no copy.
  json copy = doc;
  refreshMentionLabels(copy, texts);
  return copy;
}

TaskTexts changedTaskTexts(const StoreState& before, const StoreState& after) {
  TaskTexts changed;
  if (!before.projects || !after.projects || before.projects == after.projects) return changed;
  const ProjectList& old = *before.projects;
  const ProjectList& current = *after.projects;
  // Chunks both lists share hold the same projects: only the others are compared.
  current.forEachIndexNotSharedWith(old, [&](std::size_t i) {
    if (i >= current.size()) return;
    const ProjectPtr& project = current[i];
    // Operations keep the order, so the same index almost always holds the same project.
    ProjectPtr previous = i < old.size() && old[i]->id == project->id ? old[i] : nullptr;
    // Covers a project whose index has shifted. One that is new has no earlier version and is
    // skipped.
    if (!previous) previous = before.findProject(project->id);
    if (previous && previous != project) addChangedTexts(*previous, *project, changed);
  });
  return changed;
}

// Shared between the keeper and its callbacks, which hold it weakly, so a step posted before the
// keeper is destroyed finds nothing and does nothing.
struct MentionLabelKeeper::State {
  struct Entry {
    JsonText content;
    std::unordered_set<std::string> taskIds;
  };

  ProjectStore& store;
  Executor post;
  OpenInEditor isOpen;
  TaskTexts pending;
  std::unordered_map<std::string, Entry> mentions;

  const std::unordered_set<std::string>& mentionsOf(const Project& project) {
    auto it = mentions.find(project.id);
    // An entry holds as long as the project still has the same text buffer; otherwise the document
    // is scanned again and the entry replaced.
    if (it == mentions.end() || !it->second.content.sameBuffer(project.content)) {
      it = mentions.insert_or_assign(project.id, Entry{project.content, mentionedTaskIds(project.content)}).first;
    }
    return it->second.taskIds;
  }

  void apply() {
    // Emptied before any work, because an empty `pending` tells the store callback that a new step
    // has to be posted.
    const TaskTexts texts = std::exchange(pending, {});
    // The snapshot keeps this project list alive while the updates below change the store.
    const std::shared_ptr<const StoreState> state = store.snapshot();
    if (!state->projects) return;
    std::unordered_set<std::string> live;
    for (const ProjectPtr& project : *state->projects) {
      live.insert(project->id);
      if (isOpen && isOpen(project->id)) continue;
      const auto& ids = mentionsOf(*project);
      const bool mentions = std::any_of(texts.begin(), texts.end(), [&](const auto& entry) { return ids.contains(entry.first); });
      if (!mentions) continue;
      json doc = project->content.parse();
      if (refreshMentionLabels(doc, texts)) store.updateProjectContent(project->id, JsonText::fromJson(doc));
    }
    // Drops the cached ids of projects that are gone, so the cache does not grow with deleted
    // ones.
    std::erase_if(mentions, [&](const auto& entry) { return !live.contains(entry.first); });
  }
};

MentionLabelKeeper::MentionLabelKeeper(ProjectStore& store, Executor post)
    : state_(std::make_shared<State>(State{store, std::move(post), {}, {}, {}})) {
  subscription_ = store.subscribe([weak = std::weak_ptr<State>(state_)](const StoreState& before, const StoreState& after) {
    const auto state = weak.lock();
    if (!state) return;
    TaskTexts changed = changedTaskTexts(before, after);
    if (changed.empty()) return;
    // Must be read before the merge below: texts already waiting mean a step is posted. Two
    // renames of one task before it runs give one step, with the later text.
    const bool scheduled = !state->pending.empty();
    for (auto& [taskId, text] : changed) state->pending.insert_or_assign(taskId, std::move(text));
    if (scheduled) return;
    state->post([weak] {
      if (const auto state = weak.lock()) state->apply();
    });
  });
}

void MentionLabelKeeper::leaveOpenDocuments(OpenInEditor isOpen) { state_->isOpen = std::move(isOpen); }

}  // namespace veltra
