#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/cloud_config.h"
#include "core/clock.h"
#include "core/subscription.h"
#include "core/worker_thread.h"

namespace veltra {

class AuthStore;
class ProjectStore;
class RealtimeClient;
class StorageQueue;

enum class SyncStatus { Idle, Syncing, Offline, Error };
std::string_view syncStatusName(SyncStatus status);  // "idle", "syncing", "offline", "error"

// What the account block shows of the mirror.
struct SyncState {
  SyncStatus status = SyncStatus::Idle;
  std::optional<Millis> lastSyncedAt;
  std::optional<std::string> lastError;
};

// Mirrors the workspace to the hosted backend while an account is signed in:
// the store writes locally as always and the repository records what
// changed in the outbox; this pushes those entries as rows, pulls every row
// changed since the last look, and settles conflicts by the newest change
// time. Lives on the engine thread; each run does its network and database
// work on a worker thread of its own, so local work never waits for the
// network. Triggers: a sign-in, a change recorded in the outbox (pushed
// after 1.5 s), the realtime channel (a burst runs once after 400 ms), a
// 90 s timer and `syncNow`.
class SyncEngine {
 public:
  using Done = std::function<void(std::optional<std::string> error)>;

  SyncEngine(CloudConfig config, AuthStore& account, StorageQueue& storage, ProjectStore& store, const Clock& clock,
             TimerSource& timers, Executor engine);
  ~SyncEngine();
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  const SyncState& state() const { return state_; }
  Subscription subscribe(std::function<void()> observer) { return changes_.subscribe(std::move(observer)); }

  // Push, then pull; `done` hears how that run ended. While a run is under
  // way it joins that run. Without a signed-in account: an error at once.
  void syncNow(Done done);

 private:
  struct RunResult;
  void onAccountChange();
  void activate(const std::string& userId);
  void deactivate();
  void startRun(bool firstOfDevice);
  void finishRun(RunResult result);
  void schedulePush();
  void scheduleRun(std::chrono::milliseconds delay);
  void subscribeRealtime(const std::string& userId, const std::string& token);
  void setState(SyncState state);
  std::vector<std::string> projectsBeingWritten() const;

  CloudConfig config_;
  AuthStore& account_;
  StorageQueue& storage_;
  ProjectStore& store_;
  const Clock& clock_;
  TimerSource& timers_;
  Executor engine_;
  SyncState state_;
  std::optional<std::string> activeUser_;
  std::string lastToken_;
  bool running_ = false;
  bool pushScheduled_ = false;
  bool runScheduled_ = false;
  bool rerunWanted_ = false;
  std::vector<Done> waiting_;         // for the run under way
  std::vector<Done> waitingForNext_;  // for the run after it
  TimerHandle pushTimer_;
  TimerHandle runTimer_;
  TimerHandle periodicTimer_;
  Subscription accountSubscription_;
  ObserverList<> changes_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<RealtimeClient> realtime_;
  WorkerThread worker_;  // last: joined before the rest goes
};

}  // namespace veltra
