#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// What a request to the channel server presents: its Host, Origin and Cookie
// headers (absent ones empty) and its target ("/ipc?token=...").
struct ChannelRequestInfo {
  std::string_view host;
  std::optional<std::string_view> origin;
  std::string_view cookie;
  std::string_view target;
};

enum class ChannelAccess {
  Allowed,
  Forbidden,     // 403: foreign Host or Origin
  Unauthorized,  // 401: missing or wrong token
};

struct ChannelAccessDecision {
  ChannelAccess access = ChannelAccess::Unauthorized;
  // The token came in the query: the response sets the session cookie.
  bool tokenFromQuery = false;
};

// The session cookie's name for the engine on `port` ("veltra_session_8123").
// Cookies ignore ports, so every service on 127.0.0.1 shares one cookie jar:
// a name of its own keeps two engines (and other local services) from
// receiving or overwriting each other's token.
std::string sessionCookieName(unsigned short port);

// The rules of the channel: Host must be 127.0.0.1:PORT or localhost:PORT; an
// Origin, when sent, must be http:// followed by one of those; the session
// token must come as `?token=` or as the session cookie of this port. Host and
// Origin are checked before the token. Tokens are compared in constant time.
ChannelAccessDecision checkChannelAccess(const ChannelRequestInfo& request, std::string_view token,
                                         unsigned short port);

// The Set-Cookie value that keeps the session after the first page load.
std::string sessionCookie(std::string_view token, unsigned short port);

// The path part of a request target ("/a/b?x=1" -> "/a/b").
std::string_view targetPath(std::string_view target);
// The raw value of a query parameter, or nullopt.
std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name);
// The value of a cookie in a Cookie header, or nullopt.
std::optional<std::string_view> cookieValue(std::string_view cookieHeader, std::string_view name);

// Equal-length secrets compared without data-dependent timing.
bool tokensEqual(std::string_view presented, std::string_view expected);

}  // namespace veltra
