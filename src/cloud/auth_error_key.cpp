/*
 * Sorts auth failures into a few keys and gives each key a short name and a text key.
 * authErrorKeyOf looks at the network flag first and otherwise searches the message for known
 * phrases. Neither classifier returns NotConfigured, so that key has to come from the caller.
 */
#include "cloud/auth_error_key.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace veltra {

namespace {

// The search is case-sensitive, so `text` must be lowered already and the parts written in lower
// case.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&text](std::string_view part) { return text.find(part) != std::string::npos; });
}

}  // namespace

std::string_view authErrorName(AuthErrorKey key) {
  switch (key) {
    case AuthErrorKey::InvalidCredentials: return "invalidCredentials";
    case AuthErrorKey::EmailInUse: return "emailInUse";
    case AuthErrorKey::WeakPassword: return "weakPassword";
    case AuthErrorKey::Network: return "network";
    case AuthErrorKey::NotConfigured: return "notConfigured";
    case AuthErrorKey::Generic: break;
  }
  return "generic";
}

// A new key needs a case here and in authErrorName; without one it falls through to the generic
// text.
std::string_view authErrorTextKey(AuthErrorKey key) {
  switch (key) {
    case AuthErrorKey::InvalidCredentials: return "account.err.invalidCredentials";
    case AuthErrorKey::EmailInUse: return "account.err.emailInUse";
    case AuthErrorKey::WeakPassword: return "account.err.weakPassword";
    case AuthErrorKey::Network: return "account.err.network";
    case AuthErrorKey::NotConfigured: return "account.err.notConfigured";
    case AuthErrorKey::Generic: break;
  }
  return "account.err.generic";
}

AuthErrorKey authErrorKeyOfMessage(std::string_view message) {
  std::string lower(message);
  // Lowers ASCII letters only, whatever the locale; other bytes pass through unchanged.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (containsAny(lower, {"invalid login", "invalid credentials"})) return AuthErrorKey::InvalidCredentials;
  if (containsAny(lower, {"already registered", "already been registered", "user already"})) {
    return AuthErrorKey::EmailInUse;
  }
  // "Password should be at least 6 characters" matches here. Both parts are required, since "at
  // least" alone could concern something else, and the test precedes the broad "failed to" below.
  if (lower.find("password") != std::string::npos && containsAny(lower, {"weak", "at least", "should be"})) {
    return AuthErrorKey::WeakPassword;
  }
  if (containsAny(lower, {"network", "fetch", "failed to"})) return AuthErrorKey::Network;
  return AuthErrorKey::Generic;
}

AuthErrorKey authErrorKeyOf(const CloudError& error) {
  return error.network ? AuthErrorKey::Network : authErrorKeyOfMessage(error.message);
}

}  // namespace veltra
