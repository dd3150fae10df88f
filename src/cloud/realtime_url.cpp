/*
 * Turns a backend URL and key into the host, port, Host header and request target of the realtime
 * socket. realtimeEndpoint refuses unwanted characters first, then splits the authority from the
 * base path and the host from the port, with a separate branch for bracketed IPv6. Any part that
 * fails its check gives nullopt. describeEndpoint goes the other way and rebuilds a printable URL
 * without the query.
 */
#include "cloud/realtime_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace veltra {
namespace {

constexpr std::string_view kSocketPath = "/realtime/v1/websocket";

// Spelled-out ranges keep the result independent of the locale. Both the key's encoding and the
// host name check rely on this set.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The bytes must be unsigned, or one above 0x7F could index kHex with a negative number. For
  // example '+' is 0x2B, so its halves 2 and 11 give "%2B".
  for (const unsigned char c : text) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

bool hasSpaceOrControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

std::optional<unsigned short> parsePort(std::string_view text) {
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that is not a digit, so "80a" fails on `stop`. "70000"
  // parses but fails the range, and a number too big for `unsigned` sets `error`.
  if (text.empty() || error != std::errc{} || stop != end || value == 0 || value > 65535) return std::nullopt;
  return static_cast<unsigned short>(value);
}

bool isHostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), isUnreserved);
}

}  // namespace

std::optional<RealtimeEndpoint> realtimeEndpoint(std::string_view backendUrl, std::string_view apiKey) {
  if (hasSpaceOrControl(backendUrl)) return std::nullopt;
  RealtimeEndpoint endpoint;
  std::string_view rest;
  if (backendUrl.substr(0, 8) == "https://") {
    endpoint.secure = true;
    endpoint.port = 443;
    rest = backendUrl.substr(8);
  } else if (backendUrl.substr(0, 7) == "http://") {
    endpoint.port = 80;
    rest = backendUrl.substr(7);
  } else {
    return std::nullopt;
  }
  // Checked before the split, so neither host nor path can hold these. A '?' in the path would
  // start the query ahead of the one added below.
  if (rest.find_first_of("?#@\\") != std::string_view::npos) return std::nullopt;
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);

  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Drops the brackets: with ']' at index 4, the host is the three characters at indexes 1 to 3.
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
    const bool ipv6 = !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
      return std::isxdigit(c) || c == ':' || c == '.';
    });
    if (!ipv6) return std::nullopt;
  } else {
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      // Cuts at the first colon; a second one stays in the port text, where parsePort refuses it.
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      // A bare trailing colon is refused here because an empty port further down means that none
      // was given.
      if (port.empty()) return std::nullopt;
    }
    if (!isHostName(host)) return std::nullopt;
  }
  if (!port.empty()) {
    const auto parsed = parsePort(port);
    if (!parsed) return std::nullopt;
    endpoint.port = *parsed;
  }
  const unsigned short defaultPort = endpoint.secure ? 443 : 80;
  endpoint.host = std::string(host);
  // Strips ":port" from the authority, keeping any brackets: "host:8443" has 9 characters, less 4
  // + 1, which leaves "host". The port returns only if it is not the scheme's default, so https
  // with ":443" gives plain "host".
  endpoint.hostHeader = std::string(authority.substr(0, authority.size() - (port.empty() ? 0 : port.size() + 1)));
  if (endpoint.port != defaultPort) endpoint.hostHeader += ':' + std::to_string(endpoint.port);
  // The path has lost its trailing slashes and kSocketPath starts with one, so "/base/" gives
  // "/base/realtime/v1/websocket" with no doubled slash.
  endpoint.target = std::string(path) + std::string(kSocketPath) + "?apikey=" + percentEncode(apiKey) + "&vsn=1.0.0";
  return endpoint;
}

std::string describeEndpoint(const RealtimeEndpoint& endpoint) {
  // The first '?' is the one realtimeEndpoint put before the key, since it accepts none in the
  // path.
  const auto query = endpoint.target.find('?');
  return (endpoint.secure ? "wss://" : "ws://") + endpoint.hostHeader + endpoint.target.substr(0, query);
}

}  // namespace veltra
