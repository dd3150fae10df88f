// Against the local stand-in of the hosted backend (scripts/cloud-stand-in.sh),
// which applies the backend's own migrations: skipped unless
// VELTRA_CLOUD_URL and VELTRA_CLOUD_KEY name a running one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "cloud/auth_client.h"
#include "cloud/auth_error_key.h"
#include "cloud/rest_tables.h"
#include "cloud/share_function.h"
#include "cloud/storage_objects.h"

namespace veltra {
namespace {

// An empty variable counts the same as an unset one, so both must hold text before any test talks
// to a backend. The nullopt is what makes REQUIRE_STAND_IN skip.
std::optional<CloudConfig> standIn() {
  const char* url = std::getenv("VELTRA_CLOUD_URL");
  const char* key = std::getenv("VELTRA_CLOUD_KEY");
  if (!url || !key || !*url || !*key) return std::nullopt;
  return CloudConfig{url, key};
}

// Wall-clock seconds since 1970, handed to sign-up, sign-in and refresh as the current time. The
// milliseconds used for row times elsewhere are a separate scale.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// No test here removes the accounts it creates, so a fixed address would already be taken on the
// second run. Two random draws in the name make each sign-up start from an unused address.
std::string freshEmail() {
  std::random_device random;
  return "engine-" + std::to_string(random()) + std::to_string(random()) + "@example.com";
}

// A failed sign-up is recorded with ADD_FAILURE because the fatal ASSERT macros work only in
// functions returning void. The test then runs on with an empty session, so further failures after
// "sign-up failed" usually follow from it.
AuthSession signedUp(const CloudConfig& config, const std::string& email) {
  auto result = signUpWithPassword(config, email, "secret-password", nowSeconds());
  if (auto* session = std::get_if<AuthSession>(&result)) return *session;
  ADD_FAILURE() << "sign-up failed";
  return {};
}

// A live task, marked so by its null deleted_at. It carries no user_id, yet the table test reads
// one back equal to the pushing user's id.
nlohmann::json taskRow(const std::string& id, std::int64_t updatedAt) {
  return {{"id", id},       {"project_id", "p1"},        {"text", "Buy milk"},  {"status", "not_started"},
          {"priority", "low"}, {"created_at", 1},        {"updated_at", updatedAt}, {"deleted_at", nullptr}};
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on. It declares config as an optional, hence
// the *config in the tests.
#define REQUIRE_STAND_IN(config)                                                   \
  const auto config = standIn();                                                   \
  if (!config) GTEST_SKIP() << "VELTRA_CLOUD_URL / VELTRA_CLOUD_KEY are not set"

TEST(StandInAuth, SignUpSignInRefreshAndSignOutWithTheServicesMessages) {
  REQUIRE_STAND_IN(config);
  const std::string email = freshEmail();
  const AuthSession first = signedUp(*config, email);
  EXPECT_EQ(first.email, email);

  const auto again = signUpWithPassword(*config, email, "secret-password", nowSeconds());
  ASSERT_TRUE(std::holds_alternative<CloudError>(again));
  EXPECT_EQ(authErrorKeyOf(std::get<CloudError>(again)), AuthErrorKey::EmailInUse);
  // The address is fresh, so the three-character password is the only thing left to refuse.
  const auto weak = signUpWithPassword(*config, freshEmail(), "123", nowSeconds());
  ASSERT_TRUE(std::holds_alternative<CloudError>(weak));
  EXPECT_EQ(authErrorKeyOf(std::get<CloudError>(weak)), AuthErrorKey::WeakPassword);
  const auto wrong = signInWithPassword(*config, email, "not-the-password", nowSeconds());
  ASSERT_TRUE(std::holds_alternative<CloudError>(wrong));
  EXPECT_EQ(authErrorKeyOf(std::get<CloudError>(wrong)), AuthErrorKey::InvalidCredentials);

  const auto signedIn = signInWithPassword(*config, email, "secret-password", nowSeconds());
  ASSERT_TRUE(std::holds_alternative<AuthSession>(signedIn));
  // This uses up the sign-in's refresh token. The next call with that same token must therefore
  // fail.
  const auto refreshed = refreshSession(*config, std::get<AuthSession>(signedIn).refreshToken, nowSeconds());
  ASSERT_TRUE(std::holds_alternative<AuthSession>(refreshed));
  const AuthSession& session = std::get<AuthSession>(refreshed);
  // A refresh token works once.
  EXPECT_TRUE(std::holds_alternative<CloudError>(
      refreshSession(*config, std::get<AuthSession>(signedIn).refreshToken, nowSeconds())));

  // The token is shown to work before the sign-out, so its refusal afterwards can only come from
  // signing out.
  ASSERT_TRUE(std::holds_alternative<AuthUser>(fetchCurrentUser(*config, session.accessToken)));
  EXPECT_FALSE(signOutSession(*config, session.accessToken));
  // That session's token is refused from now on; the sign-up's own session lives on.
  EXPECT_TRUE(std::holds_alternative<CloudError>(fetchCurrentUser(*config, session.accessToken)));
  EXPECT_TRUE(selectRowsSince(*config, session.accessToken, "tasks", 0).index() == 1);
  EXPECT_TRUE(std::holds_alternative<AuthUser>(fetchCurrentUser(*config, first.accessToken)));
}

TEST(StandInTables, RowsRoundTripStayWithTheirUserAndOlderPushesDoNotWin) {
  REQUIRE_STAND_IN(config);
  const AuthSession owner = signedUp(*config, freshEmail());
  const AuthSession other = signedUp(*config, freshEmail());
  // The user's id makes the row id unique to this run, so rows left by earlier runs cannot clash
  // with it.
  const std::string id = "task-" + owner.userId;

  ASSERT_FALSE(upsertRows(*config, owner.accessToken, "tasks", nlohmann::json::array({taskRow(id, 100)})));
  // The same id is pushed with the times 100, 200 and 150. The push at 150 reports no error, but
  // the text from 200 must survive it.
  auto newer = taskRow(id, 200);
  newer["text"] = "Buy bread";
  ASSERT_FALSE(upsertRows(*config, owner.accessToken, "tasks", nlohmann::json::array({newer})));
  // An older change pushed late leaves the newer row as it is.
  ASSERT_FALSE(upsertRows(*config, owner.accessToken, "tasks", nlohmann::json::array({taskRow(id, 150)})));

  auto rows = selectRowsSince(*config, owner.accessToken, "tasks", 0);
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(rows));
  ASSERT_EQ(std::get<nlohmann::json>(rows).size(), 1u);
  EXPECT_EQ(std::get<nlohmann::json>(rows)[0]["text"], "Buy bread");
  EXPECT_EQ(std::get<nlohmann::json>(rows)[0]["user_id"], owner.userId);
  // The lower bound is exclusive: the row stamped 200 is not returned when asking for changes
  // since 200.
  EXPECT_EQ(std::get<nlohmann::json>(selectRowsSince(*config, owner.accessToken, "tasks", 200)).size(), 0u);

  // The other user sees none of it and changes none of it.
  EXPECT_EQ(std::get<nlohmann::json>(selectRowsSince(*config, other.accessToken, "tasks", 0)).size(), 0u);
  // Deleting a row the caller does not own changes nothing and is not reported as an error. The
  // time 300 is newer than the row's 200, so age is no reason to ignore it.
  EXPECT_FALSE(markRowsDeleted(*config, other.accessToken, "tasks", {id}, 300));

  // Deletion keeps the row and stamps it. The query since 200 finds it again because its change
  // time moved forward too, which is how other devices learn of the deletion.
  ASSERT_FALSE(markRowsDeleted(*config, owner.accessToken, "tasks", {id}, 400));
  rows = selectRowsSince(*config, owner.accessToken, "tasks", 200);
  ASSERT_EQ(std::get<nlohmann::json>(rows).size(), 1u);
  EXPECT_EQ(std::get<nlohmann::json>(rows)[0]["deleted_at"], 400);

  // Settings are identified by key and have no id. A second push of the same key with the newer
  // time 6 must replace the value, not add a row.
  const nlohmann::json setting = {{"key", "theme"}, {"value", "dark"}, {"created_at", 0}, {"updated_at", 5}};
  ASSERT_FALSE(upsertRows(*config, owner.accessToken, "kv_settings", nlohmann::json::array({setting})));
  auto changed = setting;
  changed["value"] = "light";
  changed["updated_at"] = 6;
  ASSERT_FALSE(upsertRows(*config, owner.accessToken, "kv_settings", nlohmann::json::array({changed})));
  rows = selectRowsSince(*config, owner.accessToken, "kv_settings", 0);
  ASSERT_EQ(std::get<nlohmann::json>(rows).size(), 1u);
  EXPECT_EQ(std::get<nlohmann::json>(rows)[0]["value"], "light");
}

TEST(StandInStorage, PicturesLiveUnderTheirOwnersFolder) {
  REQUIRE_STAND_IN(config);
  const AuthSession owner = signedUp(*config, freshEmail());
  const AuthSession other = signedUp(*config, freshEmail());
  // The first path segment is the owner's user id, and access to the object depends on it.
  const std::string path = owner.userId + "/hash-1";
  // The explicit length of 10 is needed because the data ends in two zero bytes. Built from the
  // literal alone, the string would stop at the first of them.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\0", 10);

  ASSERT_FALSE(uploadObject(*config, owner.accessToken, "images", path, bytes, "image/png"));
  ASSERT_FALSE(uploadObject(*config, owner.accessToken, "images", path, bytes + "2", "image/png"));  // replaces
  auto object = downloadObject(*config, owner.accessToken, "images", path);
  ASSERT_TRUE(std::holds_alternative<StoredObject>(object));
  EXPECT_EQ(std::get<StoredObject>(object).bytes, bytes + "2");
  EXPECT_EQ(std::get<StoredObject>(object).contentType, "image/png");

  // Here a true result is the expected error: the other user may neither overwrite nor read an
  // object in the owner's folder.
  EXPECT_TRUE(uploadObject(*config, other.accessToken, "images", path, "x", "image/png"));
  EXPECT_TRUE(std::holds_alternative<CloudError>(downloadObject(*config, other.accessToken, "images", path)));

  ASSERT_FALSE(removeObjects(*config, owner.accessToken, "images", {path}));
  object = downloadObject(*config, owner.accessToken, "images", path);
  ASSERT_TRUE(std::holds_alternative<CloudError>(object));
  EXPECT_EQ(std::get<CloudError>(object).status, 404);
}

TEST(StandInFunctions, FetchShareRefusesClaudeLinksAndWantsASession) {
  REQUIRE_STAND_IN(config);
  const AuthSession session = signedUp(*config, freshEmail());
  // A refused link is still a successful call. The refusal arrives in the error field of a
  // FetchedShare, while CloudError stands for the call itself failing, as below where the project
  // key replaces a user's access token.
  const auto claude = invokeFetchShare(*config, session.accessToken, "https://claude.ai/share/abc");
  ASSERT_TRUE(std::holds_alternative<FetchedShare>(claude));
  EXPECT_EQ(std::get<FetchedShare>(claude).error, "forbidden");
  EXPECT_TRUE(std::holds_alternative<CloudError>(invokeFetchShare(*config, config->key, "https://claude.ai/share/a")));
}

}  // namespace
}  // namespace veltra
