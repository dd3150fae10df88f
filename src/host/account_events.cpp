/*
 * Builds the account event as text and broadcasts it when that text differs from the last one.
 * Changes of the auth store and, after `followSync`, of the sync engine both lead to `onChange`,
 * which rebuilds the whole event. Comparing finished texts means that only changes visible in the
 * event are sent.
 */
#include "host/account_events.h"

#include <fmt/format.h>

#include "cloud/auth_store.h"
#include "cloud/sync_engine.h"
#include "core/calendar.h"
#include "core/project_store.h"
#include "host/account_commands.h"
#include "host/sync_commands.h"

namespace veltra {

namespace {

std::string accountEventText(const AuthState& state, const SyncEngine* sync, const ProjectStore* store) {
  nlohmann::json event = {{"event", "account"}, {"account", accountStateJson(state)}};
  if (sync && store) {
    nlohmann::json mirror = syncStateJson(sync->state());
    // The key is present even before the first sync, as null; afterwards it holds a padded time,
    // so 9:05 becomes "09:05".
    mirror["lastSyncedTime"] = nullptr;
    if (const auto at = sync->state().lastSyncedAt) {
      const auto parts = wallClockParts(*at, effectiveTimeZone(store->state().settings.timezone));
      mirror["lastSyncedTime"] = fmt::format("{:02}:{:02}", parts.hour, parts.minute);
    }
    event["sync"] = std::move(mirror);
  }
  return wireText(event);
}

}  // namespace

// `lastSent_` gets the starting state before the subscription is made, so the first notification
// already has something to be compared with.
AccountPublisher::AccountPublisher(AuthStore& account, StatePublisher::Broadcast broadcast)
    : account_(account), broadcast_(std::move(broadcast)), lastSent_(accountEventText(account.state(), nullptr, nullptr)) {
  subscription_ = account.subscribe([this] { onChange(); });
}

std::string AccountPublisher::currentEvent() const { return accountEventText(account_.state(), sync_, store_); }

// Both pointers must be set before `currentEvent` is called, or the text would lack the sync part.
// The new text becomes the baseline without being broadcast.
void AccountPublisher::followSync(SyncEngine& sync, const ProjectStore& store) {
  sync_ = &sync;
  store_ = &store;
  lastSent_ = currentEvent();
  syncSubscription_ = sync.subscribe([this] { onChange(); });
}

// The store reports every change of its state; the pages hear only of those
// they can see (a refreshed session changes nothing on the page).
void AccountPublisher::onChange() {
  std::string text = currentEvent();
  if (text == lastSent_) return;
  // Copied first, because the next line moves `text` away.
  lastSent_ = text;
  broadcast_(std::make_shared<const std::string>(std::move(text)));
}

}  // namespace veltra
