// One bridge request as the serving loop sees it, without sockets: method,
// target, Authorization values, Origin and body taken from the input, then
// answered by handleBridgeRequest with an engine that replies at once.
//
// Input layout: lines "method", "target", "origin" (empty: none), then any
// number of "authorization" lines up to an empty line; the rest is the body.
// A first byte of '!' replaces the first authorization value by the right
// one, so the fuzzer also explores the authorized paths.
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/serve_bridge.h"
#include "fuzz_check.h"

namespace {

using namespace veltra;

constexpr std::string_view kToken = "fuzz-token-3f9a";

std::string_view takeLine(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

BridgeRequest requestOf(std::string_view input) {
  const bool authorize = input.starts_with('!');
  if (authorize) input.remove_prefix(1);
  BridgeRequest request;
  request.method = takeLine(input);
  request.target = takeLine(input);
  if (const std::string_view origin = takeLine(input); !origin.empty()) request.origin = origin;
  while (!input.empty()) {
    const std::string_view line = takeLine(input);
    if (line.empty()) break;
    request.authorization.emplace_back(line);
  }
  if (authorize) {
    const std::string expected = "Bearer " + std::string(kToken);
    if (request.authorization.empty()) request.authorization.push_back(expected);
    else request.authorization.front() = expected;
  }
  request.body = input;
  return request;
}

// Checked without the code under test: exactly "Bearer <token>" in one value.
bool carriesToken(const BridgeRequest& request) {
  const std::string expected = "Bearer " + std::string(kToken);
  for (const auto& value : request.authorization) {
    if (value == expected) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const BridgeRequest request = requestOf({reinterpret_cast<const char*>(data), size});

  McpState state;
  state.catalog.replace(R"([{"name":"list_projects"}])");
  int forwarded = 0;
  const McpRequestSink sink = [&](const McpRequestPayload& payload) {
    ++forwarded;
    fuzz::check(carriesToken(request), "a request without the token reached the engine");
    fuzz::check(isAcceptedOrigin(request.origin), "a foreign origin reached the engine");
    // What the engine receives must be printable as the event it becomes.
    try {
      payload.toJson().dump();
    } catch (const nlohmann::json::exception& error) {
      fuzz::fail("forwarded request does not serialise", error.what());
    }
    state.pending.deliver(payload.requestId, R"({"ok":true,"result":[]})");
    return true;
  };
  const std::string token(kToken);
  const ServeBridgeContext context{state, sink, token, std::chrono::milliseconds(0)};
  const BridgeResponse response = handleBridgeRequest(request, context);

  switch (response.status) {
    case 200:
      fuzz::check(carriesToken(request), "answered 200 without the token");
      break;
    case 401:
      fuzz::check(response.body == R"({"error":"unauthorized","ok":false})", "401 body",
                  response.body);
      fuzz::check(forwarded == 0, "an unauthorized request was forwarded");
      break;
    case 400:
    case 404:
      fuzz::check(forwarded == 0, "a refused request was forwarded");
      break;
    case 504:
      fuzz::check(forwarded == 1, "time-out without a forwarded call");
      break;
    default:
      fuzz::fail("unexpected status", std::to_string(response.status));
  }
  fuzz::check(!nlohmann::json::parse(response.body, nullptr, false).is_discarded(),
              "response body is not JSON", response.body);
  fuzz::check(state.pending.size() == 0, "a pending reply was left behind");
  return 0;
}
