#pragma once

#include <string>

#include "bridge/bridge_http.h"
#include "bridge/mcp_request.h"
#include "bridge/mcp_state.h"

namespace veltra {

// What one serving loop works with.
struct ServeBridgeContext {
  McpState& state;
  const McpRequestSink& sink;
  const std::string& token;
  std::chrono::milliseconds replyWait;
};

// Answers one request the way the serving loop does: authentication first,
// then the catalog route, the call route (forwarding to the sink and waiting
// for `mcp_respond`), or 404. Blocks for at most `replyWait`.
BridgeResponse handleBridgeRequest(const BridgeRequest& request, const ServeBridgeContext& context);

}  // namespace veltra
