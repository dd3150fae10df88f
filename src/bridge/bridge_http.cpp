/*
 * Holds the bridge's protocol rules that need no socket: routing, authorization, accepted origins,
 * the token proof and the reading of a tool call. The functions keep no state between calls.
 * parseToolCall screens the raw bytes with isValidUtf8 and jsonNestingDepth before the JSON parser
 * sees them, then returns either a request or a finished error response.
 */
#include "bridge/bridge_http.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace veltra {

std::string errorBody(std::string_view error) {
  nlohmann::ordered_json body;
  body["error"] = std::string(error);
  body["ok"] = false;
  // dump throws on text that is not UTF-8, so the error passed in has to be valid UTF-8.
  return body.dump();
}

BridgeResponse errorResponse(int status, std::string_view error) {
  return BridgeResponse{status, errorBody(error), {}};
}

// Computes an HMAC-SHA256 keyed with the token over the port and the challenge. Including the port
// means that a proof made for one port does not match on another. An empty result stands for no
// proof, so callers must not accept it as a match.
std::string bridgeProof(std::string_view token, std::uint16_t port, std::string_view challenge) {
  if (token.empty() || challenge.empty() || challenge.size() > kMaxChallengeBytes) return {};
  const std::string message = "veltra-bridge-proof:" + std::to_string(port) + ":" + std::string(challenge);
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  // Two hex digits for each of the 32 bytes plus the closing zero that sodium_bin2hex writes, 65
  // in all.
  std::array<char, crypto_auth_hmacsha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
  return std::string(hex.data());
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  const std::size_t length = std::max(a.size(), b.size());
  // Unequal lengths count as a difference from the start. Bytes past the end of the shorter text
  // are read as 0, so otherwise a text and the same text with a zero byte added would compare
  // equal.
  unsigned difference = a.size() == b.size() ? 0U : 1U;
  for (std::size_t i = 0; i < length; ++i) {
    const auto left = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    const auto right = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    difference |= static_cast<unsigned>(left ^ right);
  }
  return difference == 0;
}

bool isAuthorized(const std::vector<std::string>& authorization, std::string_view token) {
  // With an empty token the expected value would be the bare scheme, which a header carrying no
  // token could match.
  if (token.empty()) return false;
  const std::string expected = "Bearer " + std::string(token);
  bool matched = false;
  for (const auto& value : authorization) {
    // No early exit: every value is compared in full.
    matched = constantTimeEquals(value, expected) || matched;
  }
  return matched;
}

namespace {

bool isLoopbackOrigin(std::string_view origin) {
  for (const std::string_view host : {"http://127.0.0.1", "http://localhost"}) {
    if (origin.substr(0, host.size()) != host) continue;
    const std::string_view rest = origin.substr(host.size());
    // Only the end or a colon may follow the host, so a longer name that merely begins with
    // localhost is refused. A rest of ":8080" passes, a lone ":" does not.
    if (rest.empty()) return true;
    if (rest.front() != ':' || rest.size() < 2) return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

}  // namespace

bool isAcceptedOrigin(const std::optional<std::string>& origin) {
  return !origin || isLoopbackOrigin(*origin);
}

BridgeRoute routeOf(std::string_view method, std::string_view target) {
  // The target is compared whole, so a query string or a trailing slash leads to NotFound.
  if (method == "GET" && target == "/mcp/tools") return BridgeRoute::Catalog;
  if (method == "POST" && target == "/mcp/tool") return BridgeRoute::ToolCall;
  return BridgeRoute::NotFound;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t codePoint = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms; leaving them out is why the overlong
    // test below skips two-byte sequences.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      codePoint = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      codePoint = lead & 0x07U;
    } else {
      return false;
    }
    // Stops a cut-off sequence before the loop reads past the end: with 2 bytes left and extra at
    // 2, the last byte is missing.
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0U) != 0x80U) return false;
      // Each following byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      codePoint = (codePoint << 6U) | (next & 0x3FU);
    }
    const bool overlong = (extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

// Finds the deepest level in one pass without recursion, ignoring brackets inside strings:
// {"a":[1]} gives 2 and "[[" in quotes gives 0.
std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The guard on depth keeps a stray closing bracket from wrapping the unsigned counter below
      // zero.
      --depth;
    }
  }
  return deepest;
}

std::variant<ToolCallRequest, BridgeResponse> parseToolCall(std::string_view body) {
  if (!isValidUtf8(body) || jsonNestingDepth(body) > kMaxJsonDepth) {
    return errorResponse(400, kBadBody);
  }
  const auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  // A syntax error yields a discarded value, which is not an object either, so broken JSON is also
  // answered with kMissingToolName.
  if (!parsed.is_object()) return errorResponse(400, kMissingToolName);
  const auto name = parsed.find("name");
  if (name == parsed.end() || !name->is_string()) return errorResponse(400, kMissingToolName);
  const auto args = parsed.find("args");
  // Only absent args become an empty object; a null or a string is passed on as it came.
  return ToolCallRequest{name->get<std::string>(),
                         args == parsed.end() ? nlohmann::json::object() : *args};
}

}  // namespace veltra
