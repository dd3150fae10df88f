/*
 * Runs the account as a small state machine on the engine thread. A sign-in, sign-up or refresh
 * copies what it needs into a worker job; the answer returns through the executor and either
 * becomes the new session, which is stored and given a refresh timer, or changes the state shown.
 * Their answers carry the generation they started under, so one overtaken by a later sign-in or
 * sign-out leaves the state alone. A session restored at start joins the same refresh cycle.
 */
#include "cloud/auth_store.h"

#include "cloud/auth_client.h"
#include "cloud/session_storage.h"

namespace veltra {

namespace {

// A refresh that got no answer is tried again after this long.
constexpr std::chrono::seconds kRefreshRetry{15};
// A restored session this close to its expiry is refreshed before use.
constexpr std::int64_t kExpiryMarginMs = 60'000;

// Rounds down, so an expiry counted from `expires_in` may come out up to a second early but not
// late.
std::int64_t seconds(Millis ms) { return ms / 1000; }

// Whether the service refused the refresh token itself (reused, revoked,
// unknown): the session is over. Anything else (no answer, a server error,
// too many requests) is worth trying again.
bool refreshRefused(const CloudError& error) {
  // 408 and 429 are 4xx too, but pass with time: 400 ends the session, while 429 or 503 leads to a
  // retry.
  return !error.network && error.status >= 400 && error.status < 500 && error.status != 408 && error.status != 429;
}

}  // namespace

std::string_view authStatusName(AuthStatus status) {
  switch (status) {
    case AuthStatus::Authenticating: return "authenticating";
    case AuthStatus::SignedIn: return "signed-in";
    case AuthStatus::SignedOut: break;
  }
  return "signed-out";
}

std::chrono::milliseconds refreshDelay(std::int64_t remainingMs) {
  if (remainingMs <= 0) return std::chrono::milliseconds(0);
  // An hour left (3,600,000 ms) gives 3,540,000. With 100,000 left, a minute early would be only
  // 40,000, so half, 50,000, is used. At 120,000 both rules give 60,000, so there is no jump.
  return std::chrono::milliseconds(remainingMs > 2 * kExpiryMarginMs ? remainingMs - kExpiryMarginMs
                                                                     : remainingMs / 2);
}

AuthStore::AuthStore(CloudConfig config, StorageQueue& storage, const Clock& clock, TimerSource& timers,
                     Executor engine)
    : config_(std::move(config)), storage_(storage), clock_(clock), timers_(timers), engine_(std::move(engine)) {
  state_.configured = config_.configured();
}

AuthStore::~AuthStore() = default;

template <typename Result>
void AuthStore::offEngine(std::function<Result()> job, std::function<void(Result)> then) {
  // `job` runs on the worker and must not touch the store, so callers capture copies. The weak
  // pointer is tested on the engine thread, where the store also lives, so it cannot vanish
  // between the test and `then`.
  worker_.post([job = std::move(job), then = std::move(then), engine = engine_,
                alive = std::weak_ptr<int>(alive_)](const std::atomic<bool>&) mutable {
    auto result = std::make_shared<Result>(job());
    engine([then = std::move(then), result, alive] {
      if (alive.lock()) then(std::move(*result));
    });
  });
}

void AuthStore::setState(AuthState state) {
  // Set here on each change, so callers may pass any value: a plain `{}` still keeps the right
  // flag.
  state.configured = config_.configured();
  state_ = std::move(state);
  changes_.notify();
}

void AuthStore::initAuth(Done done) {
  if (done) {
    if (initSettled_) {
      done();
    } else {
      waitingForInit_.push_back(std::move(done));
    }
  }
  if (std::exchange(initStarted_, true)) return;
  const auto settle = [this] {
    // Set before the callbacks run, and the list emptied first, so a callback that calls initAuth
    // again is answered at once instead of joining the list being walked.
    initSettled_ = true;
    for (auto& waiting : std::exchange(waitingForInit_, {})) waiting();
  };
  if (!config_.configured()) return settle();
  const std::uint64_t generation = generation_;
  loadStoredSession(storage_, [this, alive = std::weak_ptr<int>(alive_), generation,
                               settle](std::optional<AuthSession> stored) {
    if (!alive.lock()) return;
    // A sign-in or sign-out since the start decides instead.
    if (!stored || generation != generation_) return settle();
    session_ = *stored;
    setState({stored->userId, stored->email, AuthStatus::SignedIn, std::nullopt, false, true});
    // The state already says signed in while this refresh runs, but those waiting on initAuth are
    // held until its first answer, good or bad.
    if (stored->expiresAt * 1000 - clock_.nowMs() <= kExpiryMarginMs) return refreshNow(settle);
    scheduleRefresh();
    settle();
  });
}

void AuthStore::signIn(const std::string& email, const std::string& password, Done done) {
  authenticate(Request::SignIn, email, password, std::move(done));
}

void AuthStore::signUp(const std::string& email, const std::string& password, Done done) {
  authenticate(Request::SignUp, email, password, std::move(done));
}

void AuthStore::authenticate(Request request, const std::string& email, const std::string& password, Done done) {
  // From here on, an answer to an earlier request no longer matches and is ignored, though its
  // `done` still runs.
  const std::uint64_t generation = ++generation_;
  if (!config_.configured()) {
    setState({state_.userId, state_.email, state_.userId ? AuthStatus::SignedIn : AuthStatus::SignedOut,
              AuthErrorKey::NotConfigured, false, false});
    if (done) done();
    return;
  }
  setState({state_.userId, state_.email, AuthStatus::Authenticating, std::nullopt, false, true});
  const std::int64_t now = seconds(clock_.nowMs());
  offEngine<SignUpResult>(
      [config = config_, request, email, password, now]() -> SignUpResult {
        if (request == Request::SignUp) return signUpWithPassword(config, email, password, now);
        auto result = signInWithPassword(config, email, password, now);
        if (auto* session = std::get_if<AuthSession>(&result)) return std::move(*session);
        return std::get<CloudError>(std::move(result));
      },
      [this, generation, done = std::move(done)](SignUpResult result) {
        if (generation == generation_) {
          if (auto* session = std::get_if<AuthSession>(&result)) {
            adopt(std::move(*session));
          } else if (std::holds_alternative<AwaitingConfirmation>(result)) {
            session_.reset();
            setState({std::nullopt, std::nullopt, AuthStatus::SignedOut, std::nullopt, true, true});
          } else {
            const AuthErrorKey key = authErrorKeyOf(std::get<CloudError>(result));
            // A failed attempt falls back to the session held before it, if there is one, and
            // shows the error beside it.
            setState({state_.userId, state_.email, session_ ? AuthStatus::SignedIn : AuthStatus::SignedOut, key,
                      false, true});
          }
        }
        if (done) done();
      });
}

void AuthStore::adopt(AuthSession session) {
  // The session is replaced before setState, so an observer that asks for accessToken() during the
  // notification gets the new token.
  session_ = std::move(session);
  storeSession(storage_, session_);
  setState({session_->userId, session_->email, AuthStatus::SignedIn, std::nullopt, false, true});
  scheduleRefresh();
}

void AuthStore::dropSession() {
  refreshTimer_.cancel();
  const bool had = session_.has_value();
  session_.reset();
  if (had) storeSession(storage_, std::nullopt);
  setState({});
}

void AuthStore::signOut(Done done) {
  ++generation_;
  // Read before dropSession clears it; the service needs it to end the session.
  const std::optional<std::string> token = accessToken();
  dropSession();
  if (!token) {
    if (done) done();
    return;
  }
  // The service's answer changes nothing here: the device is signed out either way.
  offEngine<bool>([config = config_, token = *token] { return !signOutSession(config, token).has_value(); },
                  [done = std::move(done)](bool) {
                    if (done) done();
                  });
}

void AuthStore::clearError() {
  if (!state_.lastError) return;
  AuthState next = state_;
  next.lastError.reset();
  setState(std::move(next));
}

std::optional<std::string> AuthStore::accessToken() const {
  if (!session_) return std::nullopt;
  return session_->accessToken;
}

std::optional<std::int64_t> AuthStore::sessionExpiresAt() const {
  if (!session_) return std::nullopt;
  return session_->expiresAt;
}

void AuthStore::scheduleRefresh() {
  if (!session_) return;
  const std::int64_t remaining = session_->expiresAt * 1000 - clock_.nowMs();
  refreshTimer_ = timers_.after(refreshDelay(remaining), [this] { refreshNow({}); });
}

void AuthStore::refreshNow(Done done) {
  refreshTimer_.cancel();
  if (!session_) {
    if (done) done();
    return;
  }
  // Not bumped here: a refresh gives way to sign-ins and sign-outs but does not outdate them.
  const std::uint64_t generation = generation_;
  offEngine<AuthResult>(
      [config = config_, token = session_->refreshToken, now = seconds(clock_.nowMs())] {
        return refreshSession(config, token, now);
      },
      [this, generation, done = std::move(done)](AuthResult result) {
        if (generation == generation_ && session_) {
          if (auto* session = std::get_if<AuthSession>(&result)) {
            adopt(std::move(*session));
          } else if (refreshRefused(std::get<CloudError>(result))) {
            dropSession();  // expired or revoked elsewhere: the user signs in again
          } else {
            // The session stays in place meanwhile; `done` belongs to the first attempt and does
            // not wait for the retry.
            refreshTimer_ = timers_.after(kRefreshRetry, [this] { refreshNow({}); });
          }
        }
        if (done) done();
      });
}

}  // namespace veltra
