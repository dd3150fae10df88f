#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

// The bridge's HTTP vocabulary, free of any server library: what a request
// carries, what a response is, and the pure checks the serving loop applies.

namespace veltra {

// One request as read from a connection.
struct BridgeRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as received, query included
  std::vector<std::string> authorization;  // every Authorization header value
  std::optional<std::string> origin;
  std::optional<std::string> challenge;  // the X-Veltra-Challenge header
  std::string body;
};

struct BridgeResponse {
  int status = 200;
  std::string body;  // always served as application/json
  std::string proof;  // sent as X-Veltra-Proof when not empty
  friend bool operator==(const BridgeResponse&, const BridgeResponse&) = default;
};

// Proving the bridge before trusting it with the token: a client sends a
// random nonce in X-Veltra-Challenge (without the token) and the bridge adds
// X-Veltra-Proof to its 401, an HMAC-SHA256 keyed by its token over its own
// port and the nonce. A program squatting on the port does not know the token,
// and one relaying to the real bridge on another port gets the wrong port's proof.
inline constexpr std::string_view kChallengeHeader = "X-Veltra-Challenge";
inline constexpr std::string_view kProofHeader = "X-Veltra-Proof";
inline constexpr std::size_t kMaxChallengeBytes = 128;
// Lower-case hexadecimal; empty for an empty token or a challenge of no or too many bytes.
std::string bridgeProof(std::string_view token, std::uint16_t port, std::string_view challenge);

// Error texts of the bridge.
inline constexpr std::string_view kBadBody = "bad body";
inline constexpr std::string_view kMissingToolName = "missing tool name";
inline constexpr std::string_view kUnauthorized = "unauthorized";
inline constexpr std::string_view kNotFound = "not found";
inline constexpr std::string_view kWebviewUnreachable = "webview unreachable";
inline constexpr std::string_view kReplyTimeout = "timeout waiting for app";

// Compact `{"error":...,"ok":false}` with `error` first.
std::string errorBody(std::string_view error);
BridgeResponse errorResponse(int status, std::string_view error);

// Equality that takes the same time whatever the position of the first
// difference (only the lengths may be told apart).
bool constantTimeEquals(std::string_view a, std::string_view b);

// True when one of the Authorization values is exactly "Bearer " + token.
// An empty token authorizes nothing.
bool isAuthorized(const std::vector<std::string>& authorization, std::string_view token);

// True for a request without Origin and for one whose Origin is a loopback
// origin (http://127.0.0.1[:port], http://localhost[:port]): browsers on
// other sites never reach the tools, even with a leaked token.
bool isAcceptedOrigin(const std::optional<std::string>& origin);

enum class BridgeRoute { Catalog, ToolCall, NotFound };

// Exact, case-sensitive match of method and target.
BridgeRoute routeOf(std::string_view method, std::string_view target);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Deepest nesting of arrays and objects in JSON-like text, strings skipped.
std::size_t jsonNestingDepth(std::string_view text);

// Nesting deeper than this makes a body unreadable (protects the stack of
// everything that later copies or prints the value).
inline constexpr std::size_t kMaxJsonDepth = 256;

struct ToolCallRequest {
  std::string name;
  nlohmann::json args;  // as sent; an empty object when absent
};

// Reads a POST /mcp/tool body: a 400 response for a body that is not UTF-8
// ("bad body") or has no string `name` ("missing tool name"; text that is
// not JSON counts as null).
std::variant<ToolCallRequest, BridgeResponse> parseToolCall(std::string_view body);

}  // namespace veltra
