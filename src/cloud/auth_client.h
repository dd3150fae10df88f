#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cloud/auth_session.h"
#include "cloud/backend_request.h"

namespace veltra {

// The hosted backend's auth service (/auth/v1): blocking requests, for a
// worker thread. `nowSeconds` dates sessions whose answer gives only a lifetime.

using AuthResult = std::variant<AuthSession, CloudError>;

// A sign-up answered without a session: the address must be confirmed first.
struct AwaitingConfirmation {};
using SignUpResult = std::variant<AuthSession, AwaitingConfirmation, CloudError>;

struct AuthUser {
  std::string id;
  std::string email;
};

SignUpResult signUpWithPassword(const CloudConfig& config, const std::string& email, const std::string& password,
                                std::int64_t nowSeconds);
AuthResult signInWithPassword(const CloudConfig& config, const std::string& email, const std::string& password,
                              std::int64_t nowSeconds);
// A new session for the refresh token (each refresh token works once).
AuthResult refreshSession(const CloudConfig& config, const std::string& refreshToken, std::int64_t nowSeconds);
// Ends this session only (scope=local): the account stays signed in on the
// user's other devices. Its access token is refused from then on.
std::optional<CloudError> signOutSession(const CloudConfig& config, const std::string& accessToken);
std::variant<AuthUser, CloudError> fetchCurrentUser(const CloudConfig& config, const std::string& accessToken);

}  // namespace veltra
