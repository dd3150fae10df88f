#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/bridge_client.h"

namespace veltra {

// One HTTP exchange with the bridge (callBridge on a fixed port, or a fake).
using BridgeTransport = std::function<std::variant<HttpReply, std::string>(const BridgeCall&)>;

// The Model Context Protocol over stdio (JSON-RPC 2.0, one message per line)
// in front of the bridge: `tools/list` reads GET /mcp/tools, `tools/call`
// goes through POST /mcp/tool and comes back as text content, with `isError`
// set when the tool failed.
class McpStdioAdapter {
 public:
  // `endpoint` names the bridge in error messages ("127.0.0.1:8765").
  McpStdioAdapter(BridgeTransport transport, std::optional<std::string> token,
                  std::string endpoint);

  // The answer to one incoming line, or nullopt for notifications and blank
  // lines.
  std::optional<std::string> handleLine(std::string_view line);

  // Protocol versions this adapter speaks, newest first.
  static const std::vector<std::string>& supportedProtocolVersions();

 private:
  nlohmann::json dispatch(const std::string& method, const nlohmann::json& params);
  nlohmann::json listTools();
  nlohmann::json callTool(const nlohmann::json& params);
  // The bridge's reply, or throws an RpcError for unreachable/refused.
  HttpReply exchange(const BridgeCall& call);

  BridgeTransport transport_;
  std::optional<std::string> token_;
  std::string endpoint_;
};

// Reads requests from `in` until it ends, writing each answer as one line.
void runMcpStdio(std::istream& in, std::ostream& out, McpStdioAdapter& adapter);

}  // namespace veltra
