/*
 * Runs the cloud clients against a real loopback HTTP server. A networked test gives FakeBackend a
 * lambda that picks the reply, builds a config from its url, calls a client function, then checks
 * both the result and the request the backend recorded. Calls that fetch data return a variant
 * holding the value or a CloudError. Calls that only write return an optional error, so
 * EXPECT_FALSE around upsertRows or uploadObject asserts success. The backend records a request
 * before it replies, so last() is complete once the client call has returned. The current time is
 * passed in, which keeps expiry checks exact.
 */
#include <gtest/gtest.h>

#include "cloud/auth_client.h"
#include "cloud/auth_error_key.h"
#include "cloud/cloud_config.h"
#include "cloud/rest_tables.h"
#include "cloud/share_function.h"
#include "cloud/storage_objects.h"
#include "cloud/fake_backend.h"

namespace veltra {
namespace {

using testing::answer;
using testing::FakeBackend;
using testing::ReceivedRequest;

// Seconds since the epoch. A fixed value lets the tests compute expiry times by hand.
constexpr std::int64_t kNow = 1'700'000'000;

// Here expires_at equals kNow + expires_in, so this reply cannot tell which of the two was read.
// The refresh test below sends expires_in alone.
const char* kSessionJson = R"({"access_token":"access-1","token_type":"bearer","expires_in":3600,
  "expires_at":1700003600,"refresh_token":"refresh-1","user":{"id":"user-1","email":"a@example.com"}})";

// The port is known only once the backend runs, so the config has to come from a live instance.
CloudConfig configFor(const FakeBackend& backend) { return {backend.url(), "public-key"}; }

TEST(CloudConfig, TheEnvironmentOverridesTheBuildAndAKeyTurnsTheCloudOn) {
  // Turns a map into a lookup function that keeps an unset name (nullopt) apart from one set to an
  // empty string. The inner lambda copies the map, since the argument is gone by the time the
  // lookup runs.
  const auto environment = [](std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
      const auto it = values.find(name);
      // The explicit optional is needed because nullopt and a plain string have no common type for
      // the conditional.
      return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  };
  const CloudConfig built{"https://built.example.com/", "built-key"};
  // The trailing slash is dropped, so a path such as /auth/v1/token can be appended without
  // doubling it.
  EXPECT_EQ(resolveCloudConfig(built, environment({})).url, "https://built.example.com");
  const CloudConfig overridden =
      resolveCloudConfig(built, environment({{"VELTRA_CLOUD_URL", "http://127.0.0.1:9"}, {"VELTRA_CLOUD_KEY", "k"}}));
  EXPECT_EQ(overridden.url, "http://127.0.0.1:9");
  EXPECT_EQ(overridden.key, "k");
  // An empty variable does not blank the build's value.
  EXPECT_EQ(resolveCloudConfig(built, environment({{"VELTRA_CLOUD_KEY", ""}})).key, "built-key");
  // A url without a key leaves the cloud off.
  EXPECT_FALSE(resolveCloudConfig({"https://x", ""}, environment({})).configured());
  // The environment alone is enough: with nothing built in, its two values turn the cloud on.
  EXPECT_TRUE(resolveCloudConfig({"", ""}, environment({{"VELTRA_CLOUD_URL", "http://a"}, {"VELTRA_CLOUD_KEY", "b"}}))
                  .configured());
}

TEST(AuthErrorKey, ServiceMessagesMapToTheKeysTheInterfaceWords) {
  // Each specific key appears with two wordings, so matching a single exact sentence would fail
  // here. Anything unrecognised, including an empty message, has to end up as Generic.
  const std::pair<const char*, AuthErrorKey> cases[] = {
      {"Invalid login credentials", AuthErrorKey::InvalidCredentials},
      {"invalid credentials supplied", AuthErrorKey::InvalidCredentials},
      {"User already registered", AuthErrorKey::EmailInUse},
      {"A user with this email address has already been registered", AuthErrorKey::EmailInUse},
      {"Password should be at least 6 characters.", AuthErrorKey::WeakPassword},
      {"Password is known to be weak", AuthErrorKey::WeakPassword},
      {"Failed to fetch", AuthErrorKey::Network},
      {"NetworkError when attempting to fetch resource.", AuthErrorKey::Network},
      // "password" alone is no weak-password message.
      {"Password required", AuthErrorKey::Generic},
      {"Unable to validate email address: invalid format", AuthErrorKey::Generic},
      {"", AuthErrorKey::Generic},
  };
  // Streaming the message names the failing row, which the loop would otherwise hide.
  for (const auto& [message, key] : cases) EXPECT_EQ(authErrorKeyOfMessage(message), key) << message;
  // The braces fill the network flag, status, code and message. The flag must give Network even
  // though this text is not one of the fetch wordings in the table.
  EXPECT_EQ(authErrorKeyOf({true, 0, {}, "the server could not be reached"}), AuthErrorKey::Network);
  EXPECT_EQ(authErrorTextKey(AuthErrorKey::WeakPassword), "account.err.weakPassword");
}

TEST(AuthClient, SignInSendsThePasswordGrantWithTheKeyAndReadsTheSession) {
  FakeBackend backend([](const ReceivedRequest&) { return answer(200, kSessionJson); });
  const AuthResult result = signInWithPassword(configFor(backend), "a@example.com", "secret 1", kNow);
  const ReceivedRequest request = backend.last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/auth/v1/token?grant_type=password");
  EXPECT_EQ(request.header("apikey"), "public-key");
  // Before sign-in there is no user token, so the public key fills both headers. Calls made with a
  // token differ: the bearer changes and apikey stays.
  EXPECT_EQ(request.header("authorization"), "Bearer public-key");
  EXPECT_EQ(request.header("content-type"), "application/json");
  // Bodies are compared as parsed JSON, so key order and spacing do not matter.
  EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"email", "a@example.com"}, {"password", "secret 1"}}));
  // ASSERT ends the test here on a mismatch; the std::get below would throw on the other
  // alternative.
  ASSERT_TRUE(std::holds_alternative<AuthSession>(result));
  EXPECT_EQ(std::get<AuthSession>(result),
            (AuthSession{"access-1", "refresh-1", 1700003600, "user-1", "a@example.com"}));
}

TEST(AuthClient, ErrorsCarryTheServicesMessageAndNoAnswerIsANetworkError) {
  // One backend plays two failures, told apart by target: a JSON refusal for sign-in and an HTML
  // gateway page for sign-up.
  FakeBackend backend([](const ReceivedRequest& request) {
    if (request.target.starts_with("/auth/v1/token")) {
      return answer(400, R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})");
    }
    if (request.target == "/auth/v1/signup") return answer(502, "<html>bad gateway</html>", "text/html");
    return answer(404, "{}");
  });
  const auto refused = signInWithPassword(configFor(backend), "a@example.com", "wrong", kNow);
  ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
  const CloudError& error = std::get<CloudError>(refused);
  // The flag is false because the service did answer. Only a request without an answer sets it, as
  // the last case shows.
  EXPECT_FALSE(error.network);
  EXPECT_EQ(error.status, 400);
  // The reply holds a numeric code and a textual error_code; the textual one must be kept.
  EXPECT_EQ(error.code, "invalid_credentials");
  EXPECT_EQ(authErrorKeyOf(error), AuthErrorKey::InvalidCredentials);

  const auto gateway = signUpWithPassword(configFor(backend), "a@example.com", "secret", kNow);
  ASSERT_TRUE(std::holds_alternative<CloudError>(gateway));
  // An HTML body offers no message to read, so the text falls back to the status.
  EXPECT_EQ(std::get<CloudError>(gateway).message, "HTTP 502");

  // A port nothing listens on: the backend's own port once it is gone.
  std::string closedUrl;
  {
    FakeBackend gone([](const ReceivedRequest&) { return answer(200, "{}"); });
    // The url must be copied out before the scope ends, because the destructor closes the
    // listening socket and with it frees the port.
    closedUrl = gone.url();
  }
  const auto unreachable = signInWithPassword({closedUrl, "public-key"}, "a@example.com", "secret", kNow);
  ASSERT_TRUE(std::holds_alternative<CloudError>(unreachable));
  EXPECT_TRUE(std::get<CloudError>(unreachable).network);
  EXPECT_EQ(authErrorKeyOf(std::get<CloudError>(unreachable)), AuthErrorKey::Network);
}

TEST(AuthClient, SignUpWithoutASessionAwaitsConfirmation) {
  FakeBackend backend([](const ReceivedRequest&) {
    // A bare user object without tokens. Status 200 alone must not count as a session, nor may the
    // missing tokens turn into an error.
    return answer(200, R"({"id":"user-2","email":"b@example.com","confirmation_sent_at":"2026-01-01T00:00:00Z"})");
  });
  EXPECT_TRUE(std::holds_alternative<AwaitingConfirmation>(
      signUpWithPassword(configFor(backend), "b@example.com", "secret", kNow)));
  EXPECT_EQ(backend.last().target, "/auth/v1/signup");
}

TEST(AuthClient, RefreshSignOutAndCurrentUserCarryTheirTokens) {
  // Sign-out and user lookup are matched by target; the refresh request falls through to the last
  // answer.
  FakeBackend backend([](const ReceivedRequest& request) {
    if (request.target == "/auth/v1/logout?scope=local") return answer(204, "");
    if (request.target == "/auth/v1/user") return answer(200, R"({"id":"user-1","email":"a@example.com"})");
    // An answer that gives only the lifetime is dated from the request.
    return answer(200, R"({"access_token":"access-2","expires_in":60,"refresh_token":"refresh-2",
                           "user":{"id":"user-1","email":"a@example.com"}})");
  });
  const auto refreshed = refreshSession(configFor(backend), "refresh-1", kNow);
  ASSERT_TRUE(std::holds_alternative<AuthSession>(refreshed));
  // 1,700,000,000 + 60 gives 1,700,000,060: the lifetime is added to the time the caller passed
  // in.
  EXPECT_EQ(std::get<AuthSession>(refreshed).expiresAt, kNow + 60);
  EXPECT_EQ(backend.last().target, "/auth/v1/token?grant_type=refresh_token");
  EXPECT_EQ(nlohmann::json::parse(backend.last().body), (nlohmann::json{{"refresh_token", "refresh-1"}}));

  // A 204 with an empty body is a success, so the client must not insist on JSON here.
  EXPECT_FALSE(signOutSession(configFor(backend), "access-2").has_value());
  EXPECT_EQ(backend.last().header("authorization"), "Bearer access-2");
  EXPECT_EQ(backend.last().header("apikey"), "public-key");

  // The user stands at the top level of this reply, not under a "user" field as in a session.
  const auto user = fetchCurrentUser(configFor(backend), "access-2");
  ASSERT_TRUE(std::holds_alternative<AuthUser>(user));
  EXPECT_EQ(std::get<AuthUser>(user).id, "user-1");
}

TEST(AuthSession, AnAnswerOrAStoredValueWithoutItsTokensOrUserIsNoSession) {
  // Lacks both the refresh token and the user.
  EXPECT_FALSE(sessionFromServiceJson(nlohmann::json::parse(R"({"access_token":"a","expires_in":1})"), kNow));
  EXPECT_FALSE(sessionFromServiceJson(nlohmann::json::parse(
                                          R"({"access_token":"a","refresh_token":"r","user":{"id":"u"}})"),
                                      kNow));  // no expiry
  // The literal becomes a JSON string value, so this checks a wrong type and not a parse failure.
  EXPECT_FALSE(sessionFromStoredJson("not an object"));
  // The stored form has its own camelCase names, unlike the service's snake_case. All token fields
  // are present here; the user is what is missing.
  EXPECT_FALSE(sessionFromStoredJson({{"accessToken", "a"}, {"refreshToken", "r"}, {"expiresAt", 5}}));
  const AuthSession session{"a", "r", 5, "u", "e@example.com"};
  // Writing and reading must stay in step: a field added to one side only breaks this round trip.
  EXPECT_EQ(sessionFromStoredJson(storedSessionJson(session)), session);
}

TEST(RestTables, RequestsNameTheirRowsAndConflictTargetsAsTheServiceExpects) {
  FakeBackend backend([](const ReceivedRequest& request) {
    // Reads get one row. Writes get an empty body with 201 or 204, which must still count as
    // success.
    if (request.method == "GET") return answer(200, R"([{"id":"t1","updated_at":5}])");
    return answer(request.method == "POST" ? 201 : 204, "");
  });
  const CloudConfig config = configFor(backend);
  const auto rows = selectRowsSince(config, "token", "tasks", 1234);
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(rows));
  EXPECT_EQ(std::get<nlohmann::json>(rows).size(), 1u);
  // gt means strictly newer, so a row stamped exactly 1234 is not asked for again.
  EXPECT_EQ(backend.last().target, "/rest/v1/tasks?select=*&updated_at=gt.1234&order=updated_at.asc");
  EXPECT_EQ(backend.last().header("authorization"), "Bearer token");

  // The outer braces make the array, the next pair the object, and the inner ones its key and
  // value pairs.
  const nlohmann::json images = {{{"hash", "h1"}, {"updated_at", 7}}};
  EXPECT_FALSE(upsertRows(config, "token", "images", images));
  EXPECT_EQ(backend.last().method, "POST");
  // Images conflict on their hash, not on an id. The comma between the columns is percent-encoded
  // as %2C.
  EXPECT_EQ(backend.last().target, "/rest/v1/images?on_conflict=user_id%2Chash");
  // merge-duplicates turns an insert that hits an existing row into an update; return=minimal asks
  // for no rows back.
  EXPECT_EQ(backend.last().header("prefer"), "resolution=merge-duplicates,return=minimal");
  EXPECT_EQ(nlohmann::json::parse(backend.last().body), images);
  EXPECT_EQ(conflictTarget("kv_settings"), "user_id,key");
  EXPECT_EQ(conflictTarget("push_subscriptions"), "endpoint");
  EXPECT_EQ(conflictTarget("projects"), "user_id,id");

  // The ids are chosen to break a naive list: one holds a comma, another a double quote.
  EXPECT_FALSE(markRowsDeleted(config, "token", "tasks", {"a", "b,c", "d\"e"}, 99));
  EXPECT_EQ(backend.last().method, "PATCH");
  // Quoting each id keeps b,c a single entry, and the inner quote is escaped with a backslash. The
  // finished list is then percent-encoded as a whole.
  EXPECT_EQ(backend.last().target, "/rest/v1/tasks?id=in." + percentEncoded(R"(("a","b,c","d\"e"))"));
  // The row is kept and only stamped. As updated_at moves along with deleted_at, a later
  // selectRowsSince with a lower bound also returns the deletion.
  EXPECT_EQ(nlohmann::json::parse(backend.last().body), (nlohmann::json{{"updated_at", 99}, {"deleted_at", 99}}));

  EXPECT_FALSE(deleteRowsWhere(config, "token", "push_subscriptions", "endpoint", "https://push.example/a?b=c&d"));
  EXPECT_EQ(backend.last().method, "DELETE");
  // Unencoded, the & in the value would start a new query parameter; it has to arrive as %26.
  EXPECT_EQ(backend.last().target, "/rest/v1/push_subscriptions?endpoint=eq.https%3A%2F%2Fpush.example%2Fa%3Fb%3Dc%26d");

  // Names that would change the path never reach the network.
  const std::size_t sent = backend.requests().size();
  // Here a set optional is what is wanted: the call must return an error. The table name smuggles
  // in a query, and the column name below an extra condition.
  EXPECT_TRUE(upsertRows(config, "token", "tasks?select=*", nlohmann::json::array()));
  EXPECT_TRUE(deleteRowsWhere(config, "token", "tasks", "id=eq.1&x", "v"));
  EXPECT_EQ(backend.requests().size(), sent);
}

TEST(RestTables, ARefusalCarriesTheServicesCodeAndMessage) {
  FakeBackend backend([](const ReceivedRequest& request) {
    if (request.method == "GET") return answer(200, R"({"not":"a list"})");
    return answer(403, R"({"code":"42501","message":"new row violates row-level security policy","details":null})");
  });
  const auto error = upsertRows(configFor(backend), "token", "tasks", nlohmann::json::array({{{"id", "t"}}}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status, 403);
  EXPECT_EQ(error->code, "42501");
  EXPECT_EQ(error->message, "new row violates row-level security policy");
  // Status 200 is not enough for a read: a body that is not a list of rows must come back as an
  // error.
  EXPECT_TRUE(std::holds_alternative<CloudError>(selectRowsSince(configFor(backend), "token", "tasks", 0)));
}

TEST(StorageObjects, UploadReplacesDownloadReadsAndRemoveListsThePaths) {
  FakeBackend backend([](const ReceivedRequest& request) {
    // The length is given because the bytes end in a zero, at which a plain literal would be cut
    // off.
    if (request.method == "GET") return answer(200, std::string("\x89PNG\0", 5), "image/png");
    return answer(200, R"({"Key":"images/u/h"})");
  });
  const CloudConfig config = configFor(backend);
  EXPECT_FALSE(uploadObject(config, "token", "images", "user 1/abc", std::string("\0\1\2", 3), "image/png"));
  ReceivedRequest upload = backend.last();
  EXPECT_EQ(upload.method, "POST");
  // The space becomes %20 but the slash stays, since it separates path segments. In the query
  // value tested above, a slash is encoded as %2F.
  EXPECT_EQ(upload.target, "/storage/v1/object/images/user%201/abc");
  // Lets an upload replace an object already stored under the same path.
  EXPECT_EQ(upload.header("x-upsert"), "true");
  EXPECT_EQ(upload.header("content-type"), "image/png");
  EXPECT_EQ(upload.body, std::string("\0\1\2", 3));

  const auto object = downloadObject(config, "token", "images", "u/abc");
  ASSERT_TRUE(std::holds_alternative<StoredObject>(object));
  EXPECT_EQ(std::get<StoredObject>(object).bytes, std::string("\x89PNG\0", 5));
  EXPECT_EQ(std::get<StoredObject>(object).contentType, "image/png");
  EXPECT_EQ(backend.last().target, "/storage/v1/object/authenticated/images/u/abc");

  EXPECT_FALSE(removeObjects(config, "token", "images", {"u/a", "u/b"}));
  EXPECT_EQ(backend.last().method, "DELETE");
  // The paths travel in the body of the DELETE, so one request can remove several objects.
  EXPECT_EQ(nlohmann::json::parse(backend.last().body), (nlohmann::json{{"prefixes", {"u/a", "u/b"}}}));
}

TEST(ShareFunction, ThePageOrTheFunctionsReasonOrTheRefusal) {
  FakeBackend backend([](const ReceivedRequest& request) {
    // The shared link sits in the JSON body, and its ending selects one of the three outcomes.
    const auto url = nlohmann::json::parse(request.body).value("url", std::string());
    if (url.ends_with("/ok")) return answer(200, R"({"html":"<html>chat</html>"})");
    if (url.ends_with("/no")) return answer(200, R"({"error":"forbidden"})");
    return answer(401, R"({"error":"unauthorized"})");
  });
  const CloudConfig config = configFor(backend);
  const auto page = invokeFetchShare(config, "token", "https://chatgpt.com/share/ok");
  ASSERT_TRUE(std::holds_alternative<FetchedShare>(page));
  EXPECT_EQ(std::get<FetchedShare>(page).html, "<html>chat</html>");
  EXPECT_EQ(backend.last().target, "/functions/v1/fetch-share");
  const auto forbidden = invokeFetchShare(config, "token", "https://chatgpt.com/share/no");
  // With status 200 the function itself ran, so its reason arrives as a FetchedShare with error
  // set. An HTTP failure gives a CloudError instead.
  ASSERT_TRUE(std::holds_alternative<FetchedShare>(forbidden));
  EXPECT_EQ(std::get<FetchedShare>(forbidden).error, "forbidden");
  const auto refused = invokeFetchShare(config, "token", "https://chatgpt.com/share/x");
  ASSERT_TRUE(std::holds_alternative<CloudError>(refused));
  // This service puts its text under "error", where the auth reply above uses "msg" and the table
  // reply "message".
  EXPECT_EQ(std::get<CloudError>(refused).message, "unauthorized");
}

}  // namespace
}  // namespace veltra
