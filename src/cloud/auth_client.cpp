/*
 * Sends sign-up, sign-in, refresh, sign-out and user lookups to the auth service, one blocking
 * request per call. Each call builds its request with authRequest, runs it through performHttp and
 * hands back either the wanted value or a CloudError. No tokens are stored here: the caller passes
 * them in and keeps the session it gets back.
 */
#include "cloud/auth_client.h"

namespace veltra {

namespace {

// Below the 20 s a command-line request waits for a running engine.
constexpr std::chrono::seconds kAuthTimeout{15};

// `path` follows "/auth/v1" and may carry a query. A null `body` sends neither a body nor a
// Content-Type header, which is how sign-out and the user lookup call it.
OutboundRequest authRequest(const CloudConfig& config, std::string method, const std::string& path,
                        const std::optional<std::string>& accessToken, const nlohmann::json& body) {
  OutboundRequest request = backendRequest(config, std::move(method), "/auth/v1" + path, accessToken);
  request.timeout = kAuthTimeout;
  request.maxResponseBytes = 1024 * 1024;
  if (!body.is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body.dump();
  }
  return request;
}

// For an answer that parsed as JSON but lacks the expected fields. The text holds none of the
// phrases authErrorKeyOfMessage looks for, so that function gives Generic for it.
CloudError unexpectedAnswer() { return {false, 200, {}, "unexpected answer from the auth service"}; }

AuthResult sessionOrError(const OutboundResult& result, std::int64_t nowSeconds) {
  auto body = jsonBodyOf(result);
  // The error is moved out of the local `body`, so the service's own error reaches the caller
  // unchanged.
  if (auto* error = std::get_if<CloudError>(&body)) return std::move(*error);
  if (auto session = sessionFromServiceJson(std::get<nlohmann::json>(body), nowSeconds)) return std::move(*session);
  return unexpectedAnswer();
}

nlohmann::json credentials(const std::string& email, const std::string& password) {
  return {{"email", email}, {"password", password}};
}

}  // namespace

SignUpResult signUpWithPassword(const CloudConfig& config, const std::string& email, const std::string& password,
                                std::int64_t nowSeconds) {
  auto body = jsonBodyOf(performHttp(authRequest(config, "POST", "/signup", std::nullopt, credentials(email, password))));
  if (auto* error = std::get_if<CloudError>(&body)) return std::move(*error);
  const auto& answer = std::get<nlohmann::json>(body);
  // The session is tried first: an answer holding both a session and a `user` would otherwise be
  // taken for one awaiting confirmation.
  if (auto session = sessionFromServiceJson(answer, nowSeconds)) return std::move(*session);
  // With confirmation on, the service answers the new user alone.
  if (answer.is_object() && (answer.contains("id") || answer.contains("user"))) return AwaitingConfirmation{};
  return unexpectedAnswer();
}

AuthResult signInWithPassword(const CloudConfig& config, const std::string& email, const std::string& password,
                              std::int64_t nowSeconds) {
  return sessionOrError(
      performHttp(authRequest(config, "POST", "/token?grant_type=password", std::nullopt, credentials(email, password))),
      nowSeconds);
}

AuthResult refreshSession(const CloudConfig& config, const std::string& refreshToken, std::int64_t nowSeconds) {
  return sessionOrError(performHttp(authRequest(config, "POST", "/token?grant_type=refresh_token", std::nullopt,
                                                {{"refresh_token", refreshToken}})),
                        nowSeconds);
}

std::optional<CloudError> signOutSession(const CloudConfig& config, const std::string& accessToken) {
  return cloudErrorOf(performHttp(authRequest(config, "POST", "/logout?scope=local", accessToken, nullptr)));
}

std::variant<AuthUser, CloudError> fetchCurrentUser(const CloudConfig& config, const std::string& accessToken) {
  auto body = jsonBodyOf(performHttp(authRequest(config, "GET", "/user", accessToken, nullptr)));
  if (auto* error = std::get_if<CloudError>(&body)) return std::move(*error);
  const auto& user = std::get<nlohmann::json>(body);
  // The order matters: indexing a const object by a missing key is undefined, so contains() has to
  // come before user["id"].
  if (!user.is_object() || !user.contains("id") || !user["id"].is_string()) return unexpectedAnswer();
  return AuthUser{user["id"].get<std::string>(), user.value("email", std::string())};
}

}  // namespace veltra
