/*
 * Turns store states and toast lists into the JSON events the interface receives. A new connection
 * gets a full snapshot with the current version, and later store changes go out as patches, each
 * with the next version. StatePublisher subscribes to both stores in its constructor and keeps two
 * things between calls: the version counter and the toast list it last announced, against which
 * the next list is compared. List patches rest on record pointers, so a record edited in place,
 * without a new pointer, would not be noticed.
 */
#include "host/state_events.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/project_accent_color.h"
#include "core/project_store.h"

namespace veltra {
namespace {

// The interface's record also carries the project's default colour, so no
// page works out the pick from the id itself.
nlohmann::json recordJson(const Project& project) {
  nlohmann::json json = toJson(project, true, false);
  json["accentColor"] = projectAccentColor(project.id);
  return json;
}
nlohmann::json recordJson(const Folder& folder) { return toJson(folder); }

template <typename Ptr>
nlohmann::json listJson(const std::shared_ptr<const ChunkedList<Ptr>>& list) {
  // Starts as an array and not as null, so a state without this list still sends [] to the page.
  nlohmann::json json = nlohmann::json::array();
  if (!list) return json;
  for (const auto& item : *list) json.push_back(recordJson(*item));
  return json;
}

template <typename Ptr>
nlohmann::json idsJson(const ChunkedList<Ptr>& list) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& item : list) ids.push_back(item->id);
  return ids;
}

// The patch of one list, or null when it did not change. Records are compared
// by pointer: an operation replaces exactly the records it changed. The common
// case (same ids in the same places) needs no lookup table, and only the
// chunks the two lists do not share are looked at.
template <typename Ptr>
nlohmann::json listPatch(const std::shared_ptr<const ChunkedList<Ptr>>& beforePtr,
                         const std::shared_ptr<const ChunkedList<Ptr>>& afterPtr) {
  // Also covers two null lists. Null is the answer for "unchanged", which statePatchJson tests for
  // before it adds a key.
  if (beforePtr == afterPtr) return nullptr;
  // A missing list is compared as an empty one. Going from null to [A, B] therefore gives both
  // records in "upsert" and both ids in "order", while going from null to an empty list gives no
  // patch.
  static const ChunkedList<Ptr> kEmpty;
  const auto& before = beforePtr ? *beforePtr : kEmpty;
  const auto& after = afterPtr ? *afterPtr : kEmpty;

  nlohmann::json upsert = nlohmann::json::array();
  nlohmann::json remove = nlohmann::json::array();
  bool sameSequence = before.size() == after.size();
  std::vector<std::size_t> replaced;
  if (sameSequence) {
    // Equal sizes make every index of one list valid in the other. The first differing id clears
    // sameSequence, and the remaining calls then return at once. Whatever was gathered in
    // `replaced` by then is dropped, because the branch below starts again with a lookup by id.
    after.forEachIndexNotSharedWith(before, [&](std::size_t i) {
      if (!sameSequence) return;
      const Ptr& old = before[i];
      const Ptr& current = after[i];
      sameSequence = old->id == current->id;
      if (old != current) replaced.push_back(i);
    });
  }
  if (sameSequence) {
    for (const std::size_t i : replaced) upsert.push_back(recordJson(*after[i]));
  } else {
    // The general case, for ids that were added, removed or moved. With before [A, B, C] and after
    // [A, C2, D], where C2 is a new record with C's id, "upsert" gets C2 and D, "remove" gets B
    // and "order" becomes [A, C, D]. The map and the set hold views into the records' own ids, so
    // both lists must stay alive and unchanged until the end.
    std::unordered_map<std::string_view, const void*> previous;
    previous.reserve(before.size());
    for (const auto& item : before) previous.emplace(item->id, item.get());
    std::unordered_set<std::string_view> present;
    present.reserve(after.size());
    for (const auto& item : after) {
      present.insert(item->id);
      const auto it = previous.find(item->id);
      if (it == previous.end() || it->second != item.get()) upsert.push_back(recordJson(*item));
    }
    for (const auto& item : before) {
      if (!present.contains(item->id)) remove.push_back(item->id);
    }
  }
  // An empty upsert alone does not mean "no change": turning [A, B] into [B, A] replaces no record
  // but must still send the new order.
  if (sameSequence && upsert.empty()) return nullptr;
  nlohmann::json patch = nlohmann::json::object();
  if (!upsert.empty()) patch["upsert"] = std::move(upsert);
  if (!remove.empty()) patch["remove"] = std::move(remove);
  if (!sameSequence) patch["order"] = idsJson(after);
  return patch;
}

nlohmann::json toastEvent(const Toast& toast) {
  nlohmann::json body = {
      {"id", toast.id}, {"message", toast.message}, {"tone", toString(toast.tone)}};
  // The key is left out when empty, so the page sees either a usable key or none.
  if (!toast.key.empty()) body["key"] = toast.key;
  return {{"event", "toast"}, {"toast", std::move(body)}};
}

// The settings as the page receives them. The assistant bridge's token is a
// secret and is not broadcast with every change: the page learns only whether
// one exists and asks for it (`query.mcpAccess`) where it shows it.
nlohmann::json pageSettingsJson(const WorkspaceSettings& settings) {
  nlohmann::json json = toJson(settings);
  nlohmann::json& mcp = json["mcp"];
  // Indexing with "mcp" adds a null member when toJson wrote none, and erasing a key from null
  // would throw, hence the check. Only the JSON copy loses the token; hasToken is read from the
  // settings themselves.
  if (mcp.is_object()) {
    mcp.erase("token");
    mcp["hasToken"] = !settings.mcpToken().empty();
  }
  return json;
}

}  // namespace

std::string wireText(const nlohmann::json& message) {
  // The indent of -1 gives compact text on one line. The error handler is named because the
  // library's default one throws on invalid UTF-8.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json stateSnapshotJson(const StoreState& state) {
  return {
      {"projects", listJson(state.projects)},
      {"folders", listJson(state.folders)},
      {"trashedProjects", listJson(state.trashedProjects)},
      {"trashedFolders", listJson(state.trashedFolders)},
      {"settings", pageSettingsJson(state.settings)},
      {"remoteSyncTick", state.remoteSyncTick},
      {"hydrated", state.hydrated},
      {"hydrationError", state.hydrationError},
  };
}

nlohmann::json statePatchJson(const StoreState& before, const StoreState& after) {
  nlohmann::json patch = nlohmann::json::object();
  // Unchanged lists add no key at all. onStoreChange relies on this, since it takes an empty patch
  // to mean that there is nothing to send.
  const auto addList = [&patch](const char* name, nlohmann::json listChange) {
    if (!listChange.is_null()) patch[name] = std::move(listChange);
  };
  addList("projects", listPatch(before.projects, after.projects));
  addList("folders", listPatch(before.folders, after.folders));
  addList("trashedProjects", listPatch(before.trashedProjects, after.trashedProjects));
  addList("trashedFolders", listPatch(before.trashedFolders, after.trashedFolders));
  // Compared in full, so that a new bridge token still announces a change.
  if (toJson(after.settings) != toJson(before.settings)) patch["settings"] = pageSettingsJson(after.settings);
  if (before.remoteSyncTick != after.remoteSyncTick) patch["remoteSyncTick"] = after.remoteSyncTick;
  if (before.hydrated != after.hydrated) patch["hydrated"] = after.hydrated;
  if (before.hydrationError != after.hydrationError) patch["hydrationError"] = after.hydrationError;
  return patch;
}

// shownToasts_ starts with the toasts already in the store, so the first toast change does not
// announce them again; a new connection gets them from currentToastEvents. Both callbacks capture
// `this`, so they must not run after the publisher is gone.
StatePublisher::StatePublisher(ProjectStore& store, ToastStore& toasts, Broadcast broadcast)
    : store_(store), broadcast_(std::move(broadcast)), shownToasts_(toasts.toasts()) {
  storeSubscription_ = store.subscribe(
      [this](const StoreState& before, const StoreState& after) { onStoreChange(before, after); });
  toastSubscription_ =
      toasts.subscribe([this](const std::vector<Toast>& current) { onToastsChange(current); });
}

// Carries the number of the last patch sent, or 0 when there was none, so the patch that follows
// this snapshot has the next number.
std::string StatePublisher::snapshotEvent() const {
  return wireText({{"event", "state"},
                   {"version", version_},
                   {"snapshot", stateSnapshotJson(store_.state())}});
}

nlohmann::json StatePublisher::snapshotWithVersion() const {
  nlohmann::json snapshot = stateSnapshotJson(store_.state());
  snapshot["version"] = version_;
  return snapshot;
}

std::vector<std::string> StatePublisher::currentToastEvents() const {
  std::vector<std::string> events;
  for (const auto& toast : shownToasts_) events.push_back(wireText(toastEvent(toast)));
  return events;
}

void StatePublisher::onStoreChange(const StoreState& before, const StoreState& after) {
  nlohmann::json patch = statePatchJson(before, after);
  // A change that shows nothing new to the page must not use up a version, or the numbers would
  // have a gap with no event behind it.
  if (patch.empty()) return;
  ++version_;
  // The text is serialised once and handed over as a shared constant string, so a receiver can
  // hold on to it without copying it.
  broadcast_(std::make_shared<const std::string>(
      wireText({{"event", "state"}, {"version", version_}, {"patch", std::move(patch)}})));
}

// Works out toast events by comparing ids with the list announced last. If 1 and 2 were showing
// and the store now has 2 and 3, the dismissal of 1 is sent first and then toast 3; toast 2 sends
// nothing.
void StatePublisher::onToastsChange(const std::vector<Toast>& toasts) {
  std::unordered_set<std::int64_t> now;
  for (const auto& toast : toasts) now.insert(toast.id);
  std::unordered_set<std::int64_t> before;
  for (const auto& toast : shownToasts_) {
    before.insert(toast.id);
    if (!now.contains(toast.id)) {
      broadcast_(std::make_shared<const std::string>(
          wireText({{"event", "toastDismissed"}, {"id", toast.id}})));
    }
  }
  for (const auto& toast : toasts) {
    if (!before.contains(toast.id)) {
      broadcast_(std::make_shared<const std::string>(wireText(toastEvent(toast))));
    }
  }
  // Replaced only after both loops, which still need the earlier list.
  shownToasts_ = toasts;
}

}  // namespace veltra
