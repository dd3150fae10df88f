#pragma once

#include <functional>
#include <optional>

#include "cloud/auth_session.h"

namespace veltra {

class StorageQueue;

// The account session kept in this device's database (a meta entry that
// never syncs and never goes into a backup). Both calls run on the storage
// thread in posting order; `done` comes back on the engine thread.

// Reads the stored session; a missing or unreadable one is nullopt.
void loadStoredSession(StorageQueue& storage, std::function<void(std::optional<AuthSession>)> done);
// Stores `session`, or forgets the stored one when nullopt.
void storeSession(StorageQueue& storage, const std::optional<AuthSession>& session);

}  // namespace veltra
