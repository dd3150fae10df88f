#pragma once

#include <string_view>

#include "cloud/backend_request.h"

namespace veltra {

// Why a sign-in or sign-up failed, as the interface words it: the keys of
// the texts under "account.err".
enum class AuthErrorKey { InvalidCredentials, EmailInUse, WeakPassword, Network, NotConfigured, Generic };

// The key's name ("invalidCredentials", …) and its dictionary key ("account.err.invalidCredentials").
std::string_view authErrorName(AuthErrorKey key);
std::string_view authErrorTextKey(AuthErrorKey key);

// The key for a service message, by what it says (case-insensitive; the first match wins).
AuthErrorKey authErrorKeyOfMessage(std::string_view message);
// The key for a failed request: no answer at all is `network`, else by the service's message.
AuthErrorKey authErrorKeyOf(const CloudError& error);

}  // namespace veltra
