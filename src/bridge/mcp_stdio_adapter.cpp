/*
 * Turns lines of JSON-RPC text into bridge calls and the outcomes back into lines. Each line goes
 * to handleLine, which checks the envelope, drops notifications and hands requests to dispatch;
 * listing and calling tools go on through exchange to the transport. Failures return in two ways:
 * an RpcError becomes a JSON-RPC error with its own code, while a tool call that reached the
 * bridge but failed becomes an ordinary result flagged isError. Requests are handled one at a
 * time, so a slow call holds up the lines behind it.
 */
#include "bridge/mcp_stdio_adapter.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/build_info.h"

namespace veltra {

namespace {

constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kBridgeUnreachable = -32000;
constexpr int kBridgeRefused = -32001;

// A JSON-RPC error raised while answering one message.
struct RpcError : std::runtime_error {
  RpcError(int rpcCode, const std::string& message) : std::runtime_error(message), code(rpcCode) {}
  int code;
};

// Indent -1 keeps the message on one line, and newlines inside strings are escaped, which the line
// framing depends on. Invalid UTF-8 is replaced, since the default handler would throw.
std::string dumpLine(const nlohmann::json& message) {
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string errorLine(const nlohmann::json& id, int code, const std::string& message) {
  return dumpLine({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

nlohmann::json textResult(const std::string& text, bool isError) {
  return {{"content", nlohmann::json::array({{{"type", "text"}, {"text", text}}})},
          {"isError", isError}};
}

}  // namespace

McpStdioAdapter::McpStdioAdapter(BridgeTransport transport, std::optional<std::string> token,
                                 std::string endpoint)
    : transport_(std::move(transport)), token_(std::move(token)), endpoint_(std::move(endpoint)) {}

const std::vector<std::string>& McpStdioAdapter::supportedProtocolVersions() {
  static const std::vector<std::string> versions = {"2025-06-18", "2025-03-26", "2024-11-05"};
  return versions;
}

// Errors found before an id can be read carry a null id; after that the sender's own id is echoed.
std::optional<std::string> McpStdioAdapter::handleLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  const auto message = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return errorLine(nullptr, kParseError, "Parse error");
  if (!message.is_object()) return errorLine(nullptr, kInvalidRequest, "Invalid Request");
  const auto idIt = message.find("id");
  // Only an absent id makes a notification: an explicit null id is still a request and is
  // answered.
  const bool isNotification = idIt == message.end();
  const nlohmann::json id = isNotification ? nlohmann::json(nullptr) : *idIt;
  const auto method = message.find("method");
  // An id of 1.5 is refused, as only null, strings and integers pass. A malformed message without
  // an id stays unanswered.
  if (message.value("jsonrpc", "") != "2.0" || method == message.end() || !method->is_string() ||
      !(id.is_null() || id.is_string() || id.is_number_integer())) {
    if (isNotification) return std::nullopt;
    return errorLine(id, kInvalidRequest, "Invalid Request");
  }
  // Notifications (initialized, cancelled, ...) need no answer.
  if (isNotification) return std::nullopt;
  const auto params = message.find("params");
  try {
    const nlohmann::json result =
        dispatch(method->get<std::string>(), params == message.end() ? nlohmann::json::object()
                                                                     : *params);
    return dumpLine({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
  } catch (const RpcError& error) {
    // This handler must stay ahead of the std::exception one: RpcError derives from it, and its
    // code would otherwise be lost to kInternalError.
    return errorLine(id, error.code, error.what());
  } catch (const std::exception& error) {
    return errorLine(id, kInternalError, error.what());
  }
}

nlohmann::json McpStdioAdapter::dispatch(const std::string& method, const nlohmann::json& params) {
  if (method == "initialize") {
    // A supported version is echoed and anything else gets the newest: a request for 2024-11-05 is
    // answered with 2024-11-05, one for 2023-01-01 with 2025-06-18.
    const auto& versions = supportedProtocolVersions();
    std::string version = versions.front();
    if (params.is_object() && params.contains("protocolVersion") &&
        params["protocolVersion"].is_string()) {
      const auto requested = params["protocolVersion"].get<std::string>();
      if (std::find(versions.begin(), versions.end(), requested) != versions.end()) {
        version = requested;
      }
    }
    return {{"protocolVersion", version},
            {"capabilities", {{"tools", {{"listChanged", false}}}}},
            {"serverInfo", {{"name", "veltra"}, {"version", std::string(build_info::version())}}}};
  }
  if (method == "ping") return nlohmann::json::object();
  if (method == "tools/list") return listTools();
  if (method == "tools/call") return callTool(params);
  throw RpcError(kMethodNotFound, "Method not found: " + method);
}

// A string from the transport means there was no HTTP reply at all. Of the real replies only 401
// is turned into an error here; callers must check every other status themselves.
HttpReply McpStdioAdapter::exchange(const BridgeCall& call) {
  auto reply = transport_(call);
  if (const auto* error = std::get_if<std::string>(&reply)) {
    throw RpcError(kBridgeUnreachable,
                   "Veltra's assistant bridge is not reachable on " + endpoint_ + " (" + *error +
                       "). Is Veltra running with the MCP bridge enabled?");
  }
  auto& answer = std::get<HttpReply>(reply);
  if (answer.status == 401) {
    throw RpcError(kBridgeRefused,
                   token_ ? "Veltra's assistant bridge refused the token: check VELTRA_MCP_TOKEN"
                          : "VELTRA_MCP_TOKEN is not set: copy the token from Veltra's settings");
  }
  return std::move(answer);
}

nlohmann::json McpStdioAdapter::listTools() {
  const HttpReply reply = exchange({.method = "GET", .target = "/mcp/tools", .token = token_, .body = {},
                .timeout = std::chrono::seconds(20), .challenge = std::nullopt});
  auto catalog = nlohmann::json::parse(reply.body, nullptr, false);
  // A body that does not parse is a discarded value, not an array, so it ends here too; the
  // message then reads HTTP 200 if the status was fine.
  if (reply.status != 200 || !catalog.is_array()) {
    throw RpcError(kInternalError,
                   "unexpected catalog from the bridge (HTTP " + std::to_string(reply.status) + ")");
  }
  return {{"tools", std::move(catalog)}};
}

nlohmann::json McpStdioAdapter::callTool(const nlohmann::json& params) {
  if (!params.is_object() || !params.contains("name") || !params["name"].is_string()) {
    throw RpcError(kInvalidParams, "tools/call needs a string \"name\"");
  }
  nlohmann::json arguments = params.value("arguments", nlohmann::json::object());
  // A null is treated like a missing field, so both send an empty object as args.
  if (arguments.is_null()) arguments = nlohmann::json::object();
  const nlohmann::json body = {{"name", params["name"]}, {"args", std::move(arguments)}};
  // Above the bridge's own 15 s wait, so its 504 arrives rather than ours.
  const HttpReply reply =
      exchange({.method = "POST", .target = "/mcp/tool", .token = token_, .body = dumpLine(body),
                .timeout = std::chrono::seconds(20), .challenge = std::nullopt});
  if (reply.status != 200) {
    const auto error = nlohmann::json::parse(reply.body, nullptr, false);
    // Takes the error string out of a body such as {"error":"busy"}, and falls back to the raw
    // body for any other shape.
    const std::string text = error.is_object() && error.contains("error") && error["error"].is_string()
                                 ? error["error"].get<std::string>()
                                 : reply.body;
    return textResult("Veltra bridge error (HTTP " + std::to_string(reply.status) + "): " + text,
                      true);
  }
  const auto result = nlohmann::json::parse(reply.body, nullptr, false);
  const bool ok = result.is_object() && result.value("ok", false) == true;
  // The whole body is passed on as text either way. Text that is not a JSON object, or an object
  // without ok, counts as a failed tool.
  return textResult(reply.body, !ok);
}

void runMcpStdio(std::istream& in, std::ostream& out, McpStdioAdapter& adapter) {
  std::string line;
  while (std::getline(in, line)) {
    if (const auto answer = adapter.handleLine(line)) {
      out << *answer << '\n';
      // The client waits for this answer on the other end of the stream, so it must not linger in
      // the buffer.
      out.flush();
    }
  }
}

}  // namespace veltra
