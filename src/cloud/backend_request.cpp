/*
 * Builds requests to the hosted backend and reads their results. A result passes first through
 * cloudErrorOf, which separates missing answers and refusals from successes; jsonBodyOf builds on
 * it and parses only what succeeded. Malformed JSON does not throw: a body that cannot be parsed
 * becomes a fallback message or an error value.
 */
#include "cloud/backend_request.h"

#include <array>

namespace veltra {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

std::string textMember(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

OutboundRequest backendRequest(const CloudConfig& config, std::string method, const std::string& path,
                           const std::optional<std::string>& accessToken) {
  OutboundRequest request;
  request.method = std::move(method);
  request.url = config.url + path;
  // Before sign-in there is no user token, so the key fills both headers.
  request.headers = {{"apikey", config.key}, {"Authorization", "Bearer " + accessToken.value_or(config.key)}};
  return request;
}

std::optional<CloudError> cloudErrorOf(const OutboundResult& result) {
  if (const auto* failure = std::get_if<OutboundFailure>(&result)) return CloudError{true, 0, {}, failure->message};
  const auto& response = std::get<OutboundResponse>(result);
  if (response.status >= 200 && response.status < 300) return std::nullopt;
  CloudError error{false, response.status, {}, {}};
  const auto body = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_object()) {
    // Auth answers {error_code, msg}, the tables {code, message}, storage
    // {error, message}, functions {error}; OAuth-style answers {error, error_description}.
    error.code = textMember(body, "error_code");
    // Only strings count: a numeric `code` is skipped and leaves the field empty.
    if (error.code.empty()) error.code = textMember(body, "code");
    // Order matters where an answer has several: for {error: "invalid_grant", error_description:
    // "Expired"} the readable "Expired" is found before the bare `error`.
    for (const char* field : {"msg", "message", "error_description", "error"}) {
      error.message = textMember(body, field);
      if (!error.message.empty()) break;
    }
  }
  if (error.message.empty()) error.message = "HTTP " + std::to_string(response.status);
  return error;
}

std::variant<nlohmann::json, CloudError> jsonBodyOf(const OutboundResult& result) {
  if (auto error = cloudErrorOf(result)) return std::move(*error);
  const auto& response = std::get<OutboundResponse>(result);
  // An empty body would fail to parse, yet a success such as 204 has none.
  if (response.body.empty()) return nlohmann::json();
  auto body = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) return CloudError{false, response.status, {}, "the answer is not JSON"};
  return body;
}

std::string percentEncoded(const std::string& text) {
  static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte above 127 would be negative and index outside kHex. A space
    // (0x20) becomes %20, and a two-byte UTF-8 letter becomes two such triplets.
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace veltra
