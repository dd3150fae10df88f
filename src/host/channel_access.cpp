/*
 * Decides whether a request to the local channel is let in. `checkChannelAccess` first requires a
 * loopback host and, if an origin was sent, a loopback origin; then it looks for the session token
 * in the query and after that in the cookie. The parsing helpers return views into the request's
 * own text, so their results are valid only as long as that text.
 */
#include "host/channel_access.h"

#include <sodium.h>

#include <string>

namespace veltra {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The match is exact, port included: for port 8765, "localhost:8765" passes, while "localhost" and
// "localhost:80" do not.
bool isLoopbackAuthority(std::string_view authority, unsigned short port) {
  const std::string suffix = ":" + std::to_string(port);
  for (std::string_view name : {"127.0.0.1", "localhost"}) {
    if (authority == std::string(name) + suffix) return true;
  }
  return false;
}

}  // namespace

bool tokensEqual(std::string_view presented, std::string_view expected) {
  // The token's length is no secret; its bytes are.
  if (presented.size() != expected.size() || expected.empty()) return false;
  // Takes the same time wherever the bytes differ. It reads `expected.size()` bytes from both
  // sides, so the length check above must come first; that check also keeps an empty expected
  // token from matching an empty one.
  return sodium_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

std::string_view targetPath(std::string_view target) {
  const auto query = target.find('?');
  return query == std::string_view::npos ? target : target.substr(0, query);
}

// The first match wins and nothing is percent-decoded: "/?a=1&token=x#top" gives "x" for "token".
// A name without "=" gives an empty value, which differs from nullopt for an absent one.
std::optional<std::string_view> queryParameter(std::string_view target, std::string_view name) {
  const auto query = target.find('?');
  if (query == std::string_view::npos) return std::nullopt;
  std::string_view rest = target.substr(query + 1);
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    // Without another "&", `amp` is `npos` and `substr` takes the whole rest.
    const std::string_view pair = rest.substr(0, amp);
    const auto equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      return equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// Parts without "=" are skipped, and only the first "=" separates: "a=1; b=x=y" gives "x=y" for
// "b".
std::optional<std::string_view> cookieValue(std::string_view cookieHeader, std::string_view name) {
  while (!cookieHeader.empty()) {
    const auto semicolon = cookieHeader.find(';');
    const std::string_view pair = trim(cookieHeader.substr(0, semicolon));
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && trim(pair.substr(0, equals)) == name) {
      return trim(pair.substr(equals + 1));
    }
    if (semicolon == std::string_view::npos) break;
    cookieHeader.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

ChannelAccessDecision checkChannelAccess(const ChannelRequestInfo& request, std::string_view token,
                                         unsigned short port) {
  if (!isLoopbackAuthority(request.host, port)) return {ChannelAccess::Forbidden, false};
  // A request without an origin goes on to the token check.
  if (request.origin) {
    const std::string_view origin = *request.origin;
    constexpr std::string_view kScheme = "http://";
    if (!origin.starts_with(kScheme) || !isLoopbackAuthority(origin.substr(kScheme.size()), port)) {
      return {ChannelAccess::Forbidden, false};
    }
  }
  if (const auto fromQuery = queryParameter(request.target, "token")) {
    // The true tells the caller that the token came in the query. A wrong token there is not
    // final, as the cookie is still tried.
    if (tokensEqual(*fromQuery, token)) return {ChannelAccess::Allowed, true};
  }
  if (const auto fromCookie = cookieValue(request.cookie, sessionCookieName(port))) {
    if (tokensEqual(*fromCookie, token)) return {ChannelAccess::Allowed, false};
  }
  return {ChannelAccess::Unauthorized, false};
}

// Browsers do not separate cookies by port, so the port in the name keeps two engines on one host
// from overwriting each other's session.
std::string sessionCookieName(unsigned short port) { return "veltra_session_" + std::to_string(port); }

// The token is inserted as it is, so it must not contain a semicolon. `HttpOnly` hides the cookie
// from page scripts, and without an expiry it lasts for the browser session.
std::string sessionCookie(std::string_view token, unsigned short port) {
  return sessionCookieName(port) + "=" + std::string(token) +
         "; HttpOnly; SameSite=Strict; Path=/";
}

}  // namespace veltra
