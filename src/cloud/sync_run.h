#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_config.h"
#include "core/clock.h"

namespace veltra {

class StorageQueue;
class StorageSession;

// One sync run as it happens on a worker thread: blocking requests to the
// backend, and the device's database reached through storage jobs it waits
// for.

struct SyncRunInput {
  CloudConfig config;
  std::string accessToken;
  std::string userId;
  // The account was just signed in: a device's first run pulls everything
  // and queues everything; later ones queue the stored pictures once.
  bool activation = false;
  // Projects with a document write not yet stored: their pulled rows wait.
  std::vector<std::string> heldProjects;
};

struct SyncOutcome {
  bool applied = false;  // pulled rows were written: the store must take them in
  std::optional<std::string> error;
  bool offline = false;  // the error is no answer from the service
};

// Push, then pull (after the first-run or picture bookkeeping an activation needs).
SyncOutcome runSync(const SyncRunInput& input, StorageQueue& storage, const Clock& clock,
                    const std::atomic<bool>& stopping);
// The push alone; the error, if any.
std::optional<std::string> pushOnly(const SyncRunInput& input, StorageQueue& storage, const Clock& clock,
                                    const std::atomic<bool>& stopping);

// On the storage thread, at sign-out: the outbox emptied and the cursor and
// first-run mark forgotten, so the next sign-in starts afresh.
void forgetSyncProgress(StorageSession& session);

}  // namespace veltra
