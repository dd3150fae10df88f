#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/auth_error_key.h"
#include "cloud/auth_session.h"
#include "cloud/cloud_config.h"
#include "core/clock.h"
#include "core/subscription.h"
#include "core/worker_thread.h"

namespace veltra {

class StorageQueue;

enum class AuthStatus { SignedOut, Authenticating, SignedIn };
std::string_view authStatusName(AuthStatus status);  // "signed-out", "authenticating", "signed-in"

// What the account block shows.
struct AuthState {
  std::optional<std::string> userId;
  std::optional<std::string> email;
  AuthStatus status = AuthStatus::SignedOut;
  std::optional<AuthErrorKey> lastError;
  bool awaitingConfirmation = false;  // signed up; the address must be confirmed before signing in
  bool configured = false;            // the run has a backend key (fixed for the run)
};

// The cloud account of this device: signing up, in and out, the session kept
// in the database across restarts and refreshed before it expires. Lives on
// the engine thread; every request runs on a worker thread of its own and
// answers back through the executor, so local work never waits for the
// network. Without a configured backend nothing here touches the network or
// the database.
class AuthStore {
 public:
  using Done = std::function<void()>;

  AuthStore(CloudConfig config, StorageQueue& storage, const Clock& clock, TimerSource& timers, Executor engine);
  ~AuthStore();
  AuthStore(const AuthStore&) = delete;
  AuthStore& operator=(const AuthStore&) = delete;

  const AuthState& state() const { return state_; }
  const CloudConfig& config() const { return config_; }
  // Called on the engine thread after every change of the state; a change
  // of `userId` is a sign-in or a sign-out.
  Subscription subscribe(std::function<void()> observer) { return changes_.subscribe(std::move(observer)); }

  // Restores the stored session once per run (refreshing it first when it
  // has expired); `done` runs when the state is settled, also on later calls.
  void initAuth(Done done = {});
  void signIn(const std::string& email, const std::string& password, Done done = {});
  void signUp(const std::string& email, const std::string& password, Done done = {});
  // Signed out at once, locally; `done` runs once the service has ended the
  // session (or failed to: that is ignored).
  void signOut(Done done = {});
  void clearError();

  // The signed-in user's access token for the other backend clients.
  std::optional<std::string> accessToken() const;
  // When the session's token expires (for status and tests).
  std::optional<std::int64_t> sessionExpiresAt() const;

 private:
  enum class Request { SignIn, SignUp };
  void authenticate(Request request, const std::string& email, const std::string& password, Done done);
  void adopt(AuthSession session);
  void dropSession();
  void scheduleRefresh();
  void refreshNow(Done done);
  void setState(AuthState state);
  // Runs `job` on the worker, then `then` on the engine thread unless this
  // store is gone by then.
  template <typename Result>
  void offEngine(std::function<Result()> job, std::function<void(Result)> then);

  CloudConfig config_;
  StorageQueue& storage_;
  const Clock& clock_;
  TimerSource& timers_;
  Executor engine_;
  AuthState state_;
  std::optional<AuthSession> session_;
  // Bumped by every sign-in, sign-up and sign-out: answers to older requests are dropped.
  std::uint64_t generation_ = 0;
  bool initStarted_ = false;
  bool initSettled_ = false;
  std::vector<Done> waitingForInit_;
  TimerHandle refreshTimer_;
  ObserverList<> changes_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  WorkerThread worker_;  // last: joined before the rest goes
};

// How long before `expiresAt` to refresh a session that has `remaining` ms
// left: a minute early, or halfway for a short-lived token; never negative.
std::chrono::milliseconds refreshDelay(std::int64_t remainingMs);

}  // namespace veltra
