#pragma once

#include <memory>
#include <string>

#include "core/subscription.h"
#include "host/state_events.h"

namespace veltra {

class AuthStore;

// Tells the pages about the cloud account, so the settings' account block
// never has to ask: {"event":"account","account":A} to a new connection and to
// every page whenever A changes (A as accountStateJson: never a token).
// Engine thread only.
class AccountPublisher {
 public:
  AccountPublisher(AuthStore& account, StatePublisher::Broadcast broadcast);
  AccountPublisher(const AccountPublisher&) = delete;
  AccountPublisher& operator=(const AccountPublisher&) = delete;

  // The event for a new connection: the state as it is now.
  std::string currentEvent() const;

 private:
  void onChange();

  const AuthStore& account_;
  StatePublisher::Broadcast broadcast_;
  std::string lastSent_;
  Subscription subscription_;
};

}  // namespace veltra
