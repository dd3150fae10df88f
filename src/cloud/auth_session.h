#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

// A signed-in session of the hosted backend's auth service. The tokens are
// secrets: they go to the service and to this device's database, nowhere else.
struct AuthSession {
  std::string accessToken;
  std::string refreshToken;
  std::int64_t expiresAt = 0;  // seconds since the epoch
  std::string userId;
  std::string email;

  bool operator==(const AuthSession&) const = default;
};

// The service's session answer ({access_token, refresh_token, expires_at or
// expires_in, user: {id, email}}); nullopt when a part is missing.
// `nowSeconds` dates an answer that gives only `expires_in`.
std::optional<AuthSession> sessionFromServiceJson(const nlohmann::json& body, std::int64_t nowSeconds);

// How the session is kept on the device, and read back (nullopt when the
// stored value is not a whole session).
nlohmann::json storedSessionJson(const AuthSession& session);
std::optional<AuthSession> sessionFromStoredJson(const nlohmann::json& stored);

}  // namespace veltra
