#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store_state.h"
#include "core/subscription.h"
#include "core/toast_store.h"

namespace veltra {

class ProjectStore;

// The workspace as the interface's replica holds it: every list with its
// records (projects with their tasks but without document or canvas bodies),
// the settings and the life-cycle flags.
nlohmann::json stateSnapshotJson(const StoreState& state);

// What changed between two states, found by pointer identity: per list
// {"upsert":[records],"remove":[ids],"order":[all ids]} (order only when the
// id sequence changed), the whole settings object when any setting changed,
// and the changed scalars. An empty object when nothing visible changed.
nlohmann::json statePatchJson(const StoreState& before, const StoreState& after);

// Serialises for the wire; invalid UTF-8 in stored text is replaced rather
// than failing the whole message.
std::string wireText(const nlohmann::json& message);

// Turns store and toast changes into channel events, numbering state events
// by a version that grows by one per event. Engine thread only.
class StatePublisher {
 public:
  using Broadcast = std::function<void(const std::shared_ptr<const std::string>& text)>;

  StatePublisher(ProjectStore& store, ToastStore& toasts, Broadcast broadcast);
  StatePublisher(const StatePublisher&) = delete;
  StatePublisher& operator=(const StatePublisher&) = delete;

  std::int64_t version() const { return version_; }
  // {"event":"state","version":N,"snapshot":S} for a new connection.
  std::string snapshotEvent() const;
  // S plus "version" (the answer to query.snapshot).
  nlohmann::json snapshotWithVersion() const;
  // One "toast" event per toast showing now, for a new connection.
  std::vector<std::string> currentToastEvents() const;

 private:
  void onStoreChange(const StoreState& before, const StoreState& after);
  void onToastsChange(const std::vector<Toast>& toasts);

  ProjectStore& store_;
  Broadcast broadcast_;
  std::int64_t version_ = 0;
  std::vector<Toast> shownToasts_;
  Subscription storeSubscription_;
  Subscription toastSubscription_;
};

}  // namespace veltra
