/*
 * Runs the sign-in store through whole sessions: sign-in, restart, refresh, refusal and sign-out.
 * Requests go to a fake backend whose handler each test supplies, while the session is kept in a
 * real database so that a restart can find it again. Completions are queued and run only while a
 * test waits in the harness, so a state checked right after a call shows what that call did by
 * itself. Time moves when a test advances the fake timers, which makes hour-long sessions instant.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "cloud/auth_store.h"
#include "cloud/fake_backend.h"
#include "core/fake_time.h"
#include "core/storage_queue.h"

namespace veltra {
namespace {

using testing::answer;
using testing::FakeBackend;
using testing::ReceivedRequest;

// The fake clock starts at 1'700'000'000 s.
std::string sessionAnswer(const std::string& access, const std::string& refresh, int lifetimeSeconds) {
  // The expiry is an absolute time in seconds and not a duration: a lifetime of 200 gives
  // 1'700'000'200. A session handed out after the clock has moved therefore has less left than the
  // number passed in.
  return answer(200, nlohmann::json{{"access_token", access},
                                    {"refresh_token", refresh},
                                    {"expires_at", 1'700'000'000 + lifetimeSeconds},
                                    {"user", {{"id", "user-1"}, {"email", "a@example.com"}}}}
                         .dump());
}

// An AuthStore over a real database in a fresh directory; the engine
// thread is the test's own, which runs what the storage and the worker post.
class AuthHarness {
 public:
  // The process id keeps test programs running side by side apart, and the counter does so for
  // harnesses within one process. All members are initialised before the body runs, so the queue
  // behind the executor exists when the storage receives it.
  explicit AuthHarness(CloudConfig config)
      : config_(std::move(config)),
        directory_(std::filesystem::temp_directory_path() /
                   ("veltra-auth-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))),
        timers_(&clock_) {
    std::filesystem::create_directories(directory_);
    storage_ = std::make_unique<StorageQueue>(directory_ / "veltra.db", executor(), clock_);
    restart();
  }
  // Takes things down in reverse order of use: the store works on the storage, and the storage has
  // its database file in the directory.
  ~AuthHarness() {
    auth_.reset();
    storage_.reset();
    std::filesystem::remove_all(directory_);
  }

  AuthStore& auth() { return *auth_; }
  testing::FakeTimerSource& timers() { return timers_; }
  // A new store over the same database, as after a restart.
  void restart() {
    // Without this the new store would be built while the old one still lived, and for a moment
    // two would work on the same database and timers.
    auth_.reset();
    auth_ = std::make_unique<AuthStore>(config_, *storage_, clock_, timers_, executor());
  }

  // Runs posted completions until `done` holds (network answers come from
  // the worker thread); false after ten seconds.
  bool settle(const std::function<bool()>& done) {
    // An idle round sleeps 5 ms, so 2000 of them make about ten seconds. Rounds that ran work do
    // not sleep but count as well.
    for (int round = 0; round < 2000; ++round) {
      storage_->drain();
      std::deque<std::function<void()>> ready;
      {
        // The lock covers only the swap. An item may post further work while it runs, and the
        // executor takes this same mutex, so running items under the lock would deadlock.
        const std::lock_guard lock(posted_->mutex);
        ready.swap(posted_->items);
      }
      for (auto& item : ready) item();
      // The condition is asked only in a round that found nothing to run, so work already queued
      // takes effect before the test goes on.
      if (ready.empty() && done()) return true;
      if (ready.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Starts an operation that calls back when it ends, and waits for that.
  bool run(const std::function<void(AuthStore::Done)>& operation) {
    // The flag is shared because the callback can outlive this call: after a timeout the operation
    // may still end later, and a reference to a local would dangle.
    auto finished = std::make_shared<bool>(false);
    operation([finished] { *finished = true; });
    return settle([finished] { return *finished; });
  }

 private:
  // The queue between the threads that post and the test thread that runs the work; the mutex
  // guards every use of the list.
  struct Posted {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
  };
  static int& counter() {
    static int value = 0;
    return value;
  }
  Executor executor() {
    // Captures the queue and not the harness, so a post that arrives late still finds a living
    // queue.
    return [posted = posted_](std::function<void()> work) {
      const std::lock_guard lock(posted->mutex);
      posted->items.push_back(std::move(work));
    };
  }

  CloudConfig config_;
  std::filesystem::path directory_;
  // Must stay declared before the timers, which take its address when they are constructed.
  testing::FakeClock clock_;
  testing::FakeTimerSource timers_;
  std::shared_ptr<Posted> posted_ = std::make_shared<Posted>();
  std::unique_ptr<StorageQueue> storage_;
  std::unique_ptr<AuthStore> auth_;
};

TEST(AuthStore, ASignInIsKeptOnTheDeviceAndRestoredAfterARestartWithoutTheNetwork) {
  // Each request gets the same valid session, so only the number of requests can reveal an
  // unwanted call after the restart.
  FakeBackend backend([](const ReceivedRequest&) { return sessionAnswer("access-1", "refresh-1", 3600); });
  AuthHarness harness({backend.url(), "key"});
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().initAuth(done); }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);

  harness.auth().signIn("a@example.com", "secret", {});
  // Seen before anything was settled, so the call itself sets this state and does not wait for the
  // answer.
  EXPECT_EQ(harness.auth().state().status, AuthStatus::Authenticating);
  ASSERT_TRUE(harness.settle([&] { return harness.auth().state().status == AuthStatus::SignedIn; }));
  EXPECT_EQ(harness.auth().state().email, "a@example.com");
  EXPECT_EQ(harness.auth().accessToken(), "access-1");

  harness.restart();
  // A new store knows nothing until initAuth has read the database; the stored session is not
  // picked up by construction alone.
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().initAuth(done); }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedIn);
  EXPECT_EQ(harness.auth().state().userId, "user-1");
  EXPECT_EQ(harness.auth().accessToken(), "access-1");
  EXPECT_EQ(backend.requests().size(), 1u);  // the sign-in alone
}

TEST(AuthStore, FailuresLeaveTheUserSignedOutWithTheirKey) {
  FakeBackend backend([](const ReceivedRequest& request) {
    if (request.target == "/auth/v1/signup") {
      const auto body = nlohmann::json::parse(request.body);
      if (body["password"] == "123") {
        return answer(422, R"({"code":422,"error_code":"weak_password","msg":"Password should be at least 6 characters."})");
      }
      return answer(200, R"({"id":"user-2","email":"b@example.com"})");  // confirmation required
    }
    return answer(400, R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})");
  });
  AuthHarness harness({backend.url(), "key"});
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signIn("a@example.com", "wrong", done); }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
  EXPECT_EQ(harness.auth().state().lastError, AuthErrorKey::InvalidCredentials);

  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signUp("b@example.com", "123", done); }));
  EXPECT_EQ(harness.auth().state().lastError, AuthErrorKey::WeakPassword);
  harness.auth().clearError();
  EXPECT_FALSE(harness.auth().state().lastError);

  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signUp("b@example.com", "123456", done); }));
  // This sign-up succeeded but returned a user without tokens. There is no session to enter, so
  // the user stays signed out, waiting for confirmation and without an error.
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
  EXPECT_TRUE(harness.auth().state().awaitingConfirmation);
  EXPECT_FALSE(harness.auth().state().lastError);
}

TEST(AuthStore, TheSessionIsRefreshedBeforeItExpiresAndARefusedRefreshSignsOut) {
  std::atomic<int> refreshes{0};
  FakeBackend backend([&refreshes](const ReceivedRequest& request) {
    if (request.target == "/auth/v1/token?grant_type=refresh_token") {
      // This session expires 3800 s after the start. The clock is 140 s in when it arrives, which
      // leaves 3660 s and puts the next refresh 3600 s ahead. The later advance of 3700 s goes
      // past that point and meets the refusal.
      if (++refreshes == 1) return sessionAnswer("access-2", "refresh-2", 3600 + 200);
      return answer(400, R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token"})");
    }
    return sessionAnswer("access-1", "refresh-1", 200);
  });
  AuthHarness harness({backend.url(), "key"});
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signIn("a@example.com", "secret", done); }));
  EXPECT_EQ(harness.timers().pending(), 1u);

  harness.timers().advance(139'000);  // 200 s of life: refreshed a minute early
  EXPECT_EQ(refreshes, 0);
  // Completes the 140 s, which is 200 less the minute; the step before stopped one second short.
  harness.timers().advance(1'000);
  ASSERT_TRUE(harness.settle([&] { return harness.auth().accessToken() == "access-2"; }));
  EXPECT_EQ(nlohmann::json::parse(backend.last().body)["refresh_token"], "refresh-1");

  harness.timers().advance(3700'000);
  ASSERT_TRUE(harness.settle([&] { return harness.auth().state().status == AuthStatus::SignedOut; }));
  EXPECT_FALSE(harness.auth().accessToken());
  // The refusal must clear the database too, or the restart would bring the dead session back.
  harness.restart();
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().initAuth(done); }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
}

TEST(AuthStore, ARefreshWithoutAnAnswerKeepsTheSessionAndTriesAgain) {
  std::atomic<int> refreshes{0};
  FakeBackend backend([&refreshes](const ReceivedRequest& request) {
    // The count rises only for refresh requests, because the target is compared first. The sign-in
    // thus returns "access-0", the first refresh fails with 503, and the second returns
    // "access-2".
    if (request.target == "/auth/v1/token?grant_type=refresh_token" && ++refreshes == 1) {
      return answer(503, R"({"message":"unavailable"})");
    }
    return sessionAnswer("access-" + std::to_string(refreshes.load()), "refresh", 3600);
  });
  AuthHarness harness({backend.url(), "key"});
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signIn("a@example.com", "secret", done); }));
  harness.timers().advance(3540'000);
  // The refresh timer is used up when it fires, so a pending timer together with one counted
  // refresh means that the failure was handled and a retry set.
  ASSERT_TRUE(harness.settle([&] { return harness.timers().pending() == 1 && refreshes == 1; }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedIn);
  harness.timers().advance(15'000);
  ASSERT_TRUE(harness.settle([&] { return harness.auth().accessToken() == "access-2"; }));
}

TEST(AuthStore, SignOutIsLocalAtOnceAndEndsTheSessionOnTheService) {
  FakeBackend backend([](const ReceivedRequest& request) {
    if (request.target.starts_with("/auth/v1/logout")) return answer(204, "");
    return sessionAnswer("access-1", "refresh-1", 3600);
  });
  AuthHarness harness({backend.url(), "key"});
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signIn("a@example.com", "secret", done); }));
  auto finished = std::make_shared<bool>(false);
  harness.auth().signOut([finished] { *finished = true; });
  // Checked before settling: the state, the email and the refresh timer are gone whether or not
  // the service ever answers.
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
  EXPECT_FALSE(harness.auth().state().email);
  EXPECT_EQ(harness.timers().pending(), 0u);
  ASSERT_TRUE(harness.settle([finished] { return *finished; }));
  EXPECT_EQ(backend.last().target, "/auth/v1/logout?scope=local");
  // The token is already cleared from the visible state here, yet the request still has to carry
  // it to name the session being ended.
  EXPECT_EQ(backend.last().header("authorization"), "Bearer access-1");

  harness.restart();
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().initAuth(done); }));
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
}

TEST(AuthStore, WithoutAKeyNothingRunsAndSignInSaysSo) {
  AuthHarness harness({"http://127.0.0.1:9", ""});
  EXPECT_FALSE(harness.auth().state().configured);
  // Both operations must call back even though nothing is sent; otherwise run would wait out its
  // ten seconds and return false.
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().initAuth(done); }));
  ASSERT_TRUE(harness.run([&](auto done) { harness.auth().signIn("a@example.com", "secret", done); }));
  EXPECT_EQ(harness.auth().state().lastError, AuthErrorKey::NotConfigured);
  EXPECT_EQ(harness.auth().state().status, AuthStatus::SignedOut);
}

TEST(RefreshDelay, AMinuteEarlyOrHalfwayForShortTokens) {
  EXPECT_EQ(refreshDelay(3'600'000), std::chrono::milliseconds(3'540'000));
  // A minute early would leave 40 s here, so half the life, 50 s, is used. For an hour the minute
  // rule gives the longer wait, 3540 s. A token already expired gives zero, never a negative
  // delay.
  EXPECT_EQ(refreshDelay(100'000), std::chrono::milliseconds(50'000));
  EXPECT_EQ(refreshDelay(-5), std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace veltra
