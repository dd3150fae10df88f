/*
 * Decides when the workspace is synced and reports how it went. Account changes switch the engine
 * on or off; while it is on, outbox changes, realtime events, timers and syncNow lead to a push or
 * a full run on the worker. Full runs never overlap: a trigger during one sets rerunWanted_, and
 * finishRun starts a single follow-up. The flags, timers and callback lists belong to the engine
 * thread, so work from other threads is handed back through the executor.
 */
#include "cloud/sync_engine.h"

#include <iostream>

#include "cloud/auth_store.h"
#include "cloud/realtime_client.h"
#include "cloud/sync_run.h"
#include "cloud/sync_tables.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"

namespace veltra {

namespace {

constexpr std::chrono::milliseconds kPushDelay{1500};
constexpr std::chrono::milliseconds kRealtimeCollapse{400};
constexpr std::chrono::milliseconds kPeriodicRun{90'000};

}  // namespace

std::string_view syncStatusName(SyncStatus status) {
  switch (status) {
    case SyncStatus::Idle: return "idle";
    case SyncStatus::Syncing: return "syncing";
    case SyncStatus::Offline: return "offline";
    case SyncStatus::Error: return "error";
  }
  // Reached only by a value outside the enum.
  return "idle";
}

// Remembers whom the run was started for, so finishRun can tell whether that user is still the
// active one.
struct SyncEngine::RunResult {
  std::string userId;
  SyncOutcome outcome;
};

SyncEngine::SyncEngine(CloudConfig config, AuthStore& account, StorageQueue& storage, ProjectStore& store,
                       const Clock& clock, TimerSource& timers, Executor engine)
    : config_(std::move(config)),
      account_(account),
      storage_(storage),
      store_(store),
      clock_(clock),
      timers_(timers),
      engine_(std::move(engine)) {
  // Without a configuration nothing subscribes to the account: activeUser_ stays empty and syncNow
  // answers with an error.
  if (!config_.configured()) return;
  accountSubscription_ = account_.subscribe([this] { onAccountChange(); });
  // Picks up an account that is signed in already when the engine is built.
  onAccountChange();
}

// Defined here because destroying the unique_ptr needs the complete RealtimeClient, which the
// header only declares.
SyncEngine::~SyncEngine() = default;

void SyncEngine::onAccountChange() {
  const auto& user = account_.state().userId;
  if (user != activeUser_) {
    // A direct change from one user to another passes through both steps, so the old user's outbox
    // and cursor are cleared before the new one begins.
    if (activeUser_) deactivate();
    if (user) activate(*user);
    return;
  }
  // The same user with a refreshed token: the realtime channel carries it on.
  const auto token = account_.accessToken();
  if (realtime_ && token && *token != lastToken_) {
    lastToken_ = *token;
    realtime_->setAccessToken(*token);
  }
}

void SyncEngine::activate(const std::string& userId) {
  activeUser_ = userId;
  // The outbox callback can outlive this object. It holds its own copy of the executor and checks
  // `alive` on the engine thread before it touches `this`.
  std::weak_ptr<int> alive = alive_;
  // Every change recorded from now on is pushed after a short pause.
  Executor engine = engine_;
  storage_.post([alive, engine, this](StorageSession& session) {
    session.setSyncActive(true);
    session.setOutboxCallback([alive, engine, this] {
      engine([alive, this] {
        if (alive.lock()) schedulePush();
      });
    });
  });
  if (const auto token = account_.accessToken()) subscribeRealtime(userId, *token);
  startRun(true);
}

// A run under way is not stopped here; finishRun sees that the user differs and leaves the state
// alone.
void SyncEngine::deactivate() {
  activeUser_.reset();
  realtime_.reset();
  pushTimer_.cancel();
  runTimer_.cancel();
  periodicTimer_.cancel();
  // The cancelled timers will not clear these flags themselves. Left set, they would make
  // schedulePush and scheduleRun return early for the next account.
  pushScheduled_ = false;
  runScheduled_ = false;
  storage_.post([](StorageSession& session) {
    session.setOutboxCallback({});
    session.setSyncActive(false);
    forgetSyncProgress(session);
  });
  setState({});
}

void SyncEngine::syncNow(Done done) {
  if (!activeUser_) {
    if (done) done(std::string("not signed in"));
    return;
  }
  if (running_) {
    // The run under way may have pulled before the caller's last change
    // elsewhere: the caller hears of the next one.
    if (done) waitingForNext_.push_back(std::move(done));
    rerunWanted_ = true;
    return;
  }
  // With no run under way, this callback is answered by the run started on the next line.
  if (done) waiting_.push_back(std::move(done));
  startRun(false);
}

void SyncEngine::startRun(bool activation) {
  // However many triggers arrive during a run, they add up to one further run.
  if (running_) {
    rerunWanted_ = true;
    return;
  }
  const auto token = account_.accessToken();
  if (!activeUser_ || !token) {
    // Signed out meanwhile: nothing runs, and those waiting hear why.
    for (auto& done : std::exchange(waiting_, {})) done(std::string("not signed in"));
    return;
  }
  running_ = true;
  runScheduled_ = false;
  // The time of the last success stays visible during the run, while the previous error is
  // cleared.
  setState({SyncStatus::Syncing, state_.lastSyncedAt, std::nullopt});
  // The worker gets copies, including the list of projects with unsaved writes as it stands now,
  // so the run reads none of this object's engine-thread state.
  SyncRunInput input{config_, *token, *activeUser_, activation, projectsBeingWritten()};
  std::weak_ptr<int> alive = alive_;
  worker_.post([this, alive, input = std::move(input)](const std::atomic<bool>& stopping) {
    RunResult result{input.userId, runSync(input, storage_, clock_, stopping)};
    engine_([this, alive, result = std::move(result)]() mutable {
      if (alive.lock()) finishRun(std::move(result));
    });
  });
}

void SyncEngine::finishRun(RunResult result) {
  // Captures the result by value, because applyRemoteSync may call it after finishRun has
  // returned.
  const auto settle = [this, result]() {
    running_ = false;
    // A sign-out during the run: its result belongs to nobody.
    if (activeUser_ == result.userId) {
      const SyncOutcome& outcome = result.outcome;
      if (!outcome.error) {
        setState({SyncStatus::Idle, clock_.nowMs(), std::nullopt});
      } else {
        std::cerr << "[sync] runSync failed: " << *outcome.error << '\n';
        setState({outcome.offline ? SyncStatus::Offline : SyncStatus::Error, state_.lastSyncedAt, outcome.error});
      }
      // Armed again when a run ends, also after a failure, so the 90 s count from the end of one
      // run to the start of the next, and an offline device keeps trying.
      periodicTimer_ = timers_.after(kPeriodicRun, [this] { startRun(false); });
    }
    auto waiting = std::exchange(waiting_, {});
    for (auto& done : waiting) done(result.outcome.error);
    if (std::exchange(rerunWanted_, false)) {
      // Callers who came during the finished run move up to the new one. If the user has signed
      // out meanwhile, startRun answers them with "not signed in".
      waiting_ = std::exchange(waitingForNext_, {});
      startRun(false);
    }
  };
  if (result.outcome.applied) {
    // The pulled rows are in storage: the store takes them in before the run counts as done.
    store_.applyRemoteSync([settle](std::exception_ptr) { settle(); });
  } else {
    settle();
  }
}

// The first change starts the delay and later ones do not extend it: changes at 0 ms and 1000 ms
// both go out with the push at 1500 ms.
void SyncEngine::schedulePush() {
  if (!activeUser_ || pushScheduled_) return;
  pushScheduled_ = true;
  pushTimer_ = timers_.after(kPushDelay, [this] {
    pushScheduled_ = false;
    const auto token = account_.accessToken();
    if (!activeUser_ || !token) return;
    // A push reads neither the activation flag nor the held projects, so they stay false and
    // empty. running_ and the visible state are not touched either.
    SyncRunInput input{config_, *token, *activeUser_, false, {}};
    // A push alone, beside any run: upserts repeat harmlessly. Errors are only logged.
    worker_.post([this, input = std::move(input)](const std::atomic<bool>& stopping) {
      if (const auto error = pushOnly(input, storage_, clock_, stopping)) {
        std::cerr << "[sync] push failed: " << *error << '\n';
      }
    });
  });
}

// Works like schedulePush: events at 0, 100 and 300 ms with a delay of 400 ms give one run at 400
// ms.
void SyncEngine::scheduleRun(std::chrono::milliseconds delay) {
  if (runScheduled_) return;
  runScheduled_ = true;
  runTimer_ = timers_.after(delay, [this] {
    runScheduled_ = false;
    startRun(false);
  });
}

void SyncEngine::subscribeRealtime(const std::string& userId, const std::string& token) {
  RealtimeOptions options;
  options.backendUrl = config_.url;
  options.apiKey = config_.key;
  options.accessToken = token;
  options.channel = "sync:" + userId;
  // One subscription for each table that a run pulls, limited to the user's own rows.
  for (const auto table : kSyncPullOrder) {
    options.subscriptions.push_back({"public", std::string(table), "user_id=eq." + userId, "*"});
  }
  lastToken_ = token;
  std::weak_ptr<int> alive = alive_;
  Executor engine = engine_;
  realtime_ = RealtimeClient::start(
      std::move(options),
      [this, alive, engine](RealtimeStatus status, const std::string&) {
        // Each time the channel reports Subscribed a run follows, which fetches what changed while
        // it was not listening.
        if (status != RealtimeStatus::Subscribed) return;
        engine([this, alive] {
          if (alive.lock()) startRun(false);
        });
      },
      [this, alive, engine](const RealtimeChange&) {
        engine([this, alive] {
          if (alive.lock()) scheduleRun(kRealtimeCollapse);
        });
      });
}

void SyncEngine::setState(SyncState state) {
  // Stored before notifying, so observers that call state() see the new value.
  state_ = std::move(state);
  changes_.notify();
}

// Pulled rows for these projects are postponed by the run, so that they do not overwrite text
// still waiting to be saved.
std::vector<std::string> SyncEngine::projectsBeingWritten() const {
  std::vector<std::string> ids;
  for (const auto& project : *store_.state().projects) {
    if (store_.hasPendingWrite(project->id)) ids.push_back(project->id);
  }
  return ids;
}

}  // namespace veltra
