/*
 * Turns session JSON into an AuthSession and back, for two layouts: the service's snake_case
 * answer and the camelCase form kept on the device. Both readers fill missing parts with empty
 * values, then let one shared check reject an incomplete session.
 */
#include "cloud/auth_session.h"

namespace veltra {

namespace {

std::string text(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes a fractional number too, cutting off its fraction; a number written as a string counts as
// missing.
std::optional<std::int64_t> integer(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<std::int64_t>();
}

// The email may be empty; tokens, user id and a positive expiry may not.
bool complete(const AuthSession& session) {
  return !session.accessToken.empty() && !session.refreshToken.empty() && !session.userId.empty() &&
         session.expiresAt > 0;
}

}  // namespace

std::optional<AuthSession> sessionFromServiceJson(const nlohmann::json& body, std::int64_t nowSeconds) {
  // `body` is const, so reading a missing member with [] would be undefined; hence the check
  // first.
  if (!body.is_object() || !body.contains("user") || !body["user"].is_object()) return std::nullopt;
  const nlohmann::json& user = body["user"];
  AuthSession session{text(body, "access_token"), text(body, "refresh_token"), 0, text(user, "id"),
                      text(user, "email")};
  if (const auto at = integer(body, "expires_at")) {
    // An absolute expiry wins. Otherwise now 1000 and `expires_in` 3600 give 4600.
    session.expiresAt = *at;
  } else if (const auto in = integer(body, "expires_in")) {
    session.expiresAt = nowSeconds + *in;
  }
  if (!complete(session)) return std::nullopt;
  return session;
}

nlohmann::json storedSessionJson(const AuthSession& session) {
  return {{"accessToken", session.accessToken},
          {"refreshToken", session.refreshToken},
          {"expiresAt", session.expiresAt},
          {"userId", session.userId},
          {"email", session.email}};
}

std::optional<AuthSession> sessionFromStoredJson(const nlohmann::json& stored) {
  if (!stored.is_object()) return std::nullopt;
  AuthSession session{text(stored, "accessToken"), text(stored, "refreshToken"),
                      integer(stored, "expiresAt").value_or(0), text(stored, "userId"), text(stored, "email")};
  if (!complete(session)) return std::nullopt;
  return session;
}

}  // namespace veltra
