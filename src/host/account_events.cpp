#include "host/account_events.h"

#include "cloud/auth_store.h"
#include "host/account_commands.h"

namespace veltra {

namespace {

std::string accountEventText(const AuthState& state) {
  return wireText({{"event", "account"}, {"account", accountStateJson(state)}});
}

}  // namespace

AccountPublisher::AccountPublisher(AuthStore& account, StatePublisher::Broadcast broadcast)
    : account_(account), broadcast_(std::move(broadcast)), lastSent_(accountEventText(account.state())) {
  subscription_ = account.subscribe([this] { onChange(); });
}

std::string AccountPublisher::currentEvent() const { return accountEventText(account_.state()); }

// The store reports every change of its state; the pages hear only of those
// they can see (a refreshed session changes nothing on the page).
void AccountPublisher::onChange() {
  std::string text = accountEventText(account_.state());
  if (text == lastSent_) return;
  lastSent_ = text;
  broadcast_(std::make_shared<const std::string>(std::move(text)));
}

}  // namespace veltra
