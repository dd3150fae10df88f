#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

class AuthStore;
class SyncEngine;
struct SyncState;

// What the interface and the command line see of the mirror:
// {status, lastSyncedAt, lastError}.
nlohmann::json syncStateJson(const SyncState& state);

// "Sync now" for the command line and the channel: once the stored session
// is restored, one run (or the one under way); `done` gets
// why it could not run or failed (nullopt when it went through). Either
// pointer is null when the run has no cloud.
void runSyncNow(AuthStore* account, SyncEngine* sync, std::function<void(std::optional<std::string> error)> done);

}  // namespace veltra
