/*
 * Describes the sync state as JSON and runs one sync on request. runSyncNow checks the account
 * first, then starts the engine, and passes each outcome to `done`.
 */
#include "host/sync_commands.h"

#include "cloud/auth_store.h"
#include "cloud/sync_engine.h"

namespace veltra {

nlohmann::json syncStateJson(const SyncState& state) {
  return {{"status", syncStatusName(state.status)},
          {"lastSyncedAt", state.lastSyncedAt ? nlohmann::json(*state.lastSyncedAt) : nlohmann::json()},
          {"lastError", state.lastError ? nlohmann::json(*state.lastError) : nlohmann::json()}};
}

void runSyncNow(AuthStore* account, SyncEngine* sync, std::function<void(std::optional<std::string> error)> done) {
  if (!account || !sync || !account->state().configured) {
    return done(std::string("cloud sync is not configured in this build"));
  }
  // userId is read only inside the callback, once initAuth has finished. Both raw pointers are
  // captured, so they must stay valid until then.
  account->initAuth([account, sync, done = std::move(done)] {
    if (!account->state().userId) return done(std::string("not signed in"));
    sync->syncNow([done](std::optional<std::string> error) {
      done(error ? std::optional<std::string>("sync failed: " + *error) : std::nullopt);
    });
  });
}

}  // namespace veltra
