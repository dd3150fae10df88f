#pragma once

#include <memory>
#include <string>

#include "core/subscription.h"
#include "host/state_events.h"

namespace veltra {

class AuthStore;
class ProjectStore;
class SyncEngine;

// Tells the pages about the cloud account, so the settings' account block
// never has to ask: {"event":"account","account":A} to a new connection and to
// every page whenever A changes (A as accountStateJson: never a token).
// Once it follows the mirror, the event also carries its state S as
// `"sync"` (syncStateJson with `lastSyncedTime`, the time of day of the last
// sync in the workspace's zone), and a change of S is sent the same way.
// Engine thread only.
class AccountPublisher {
 public:
  AccountPublisher(AuthStore& account, StatePublisher::Broadcast broadcast);
  AccountPublisher(const AccountPublisher&) = delete;
  AccountPublisher& operator=(const AccountPublisher&) = delete;

  // The event for a new connection: the state as it is now.
  std::string currentEvent() const;
  // From now on the events carry the sync state too.
  void followSync(SyncEngine& sync, const ProjectStore& store);

 private:
  void onChange();

  const AuthStore& account_;
  const SyncEngine* sync_ = nullptr;
  const ProjectStore* store_ = nullptr;
  Subscription syncSubscription_;
  StatePublisher::Broadcast broadcast_;
  std::string lastSent_;
  Subscription subscription_;
};

}  // namespace veltra
