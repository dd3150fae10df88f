/*
 * Answers one bridge request on the calling thread. Authorization and origin are checked before
 * the route, so a refused caller gets 401 even for an unknown path. The catalog is copied from the
 * shared state, while a tool call takes a fresh id, goes out through the sink and blocks until a
 * reply is delivered under that id or replyWait runs out.
 */
#include "bridge/serve_bridge.h"

#include <cstdio>
#include <exception>
#include <variant>

namespace veltra {

nlohmann::ordered_json McpRequestPayload::toJson() const {
  nlohmann::ordered_json payload;
  payload["requestId"] = requestId;
  payload["name"] = name;
  payload["args"] = args;
  return payload;
}

namespace {

// An empty sink, a false return and a thrown std::exception all count as undelivered.
bool emit(const McpRequestSink& sink, const McpRequestPayload& payload) {
  if (!sink) return false;
  try {
    return sink(payload);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[bridge] request delivery failed: %s\n", error.what());
    return false;
  }
}

BridgeResponse forwardToolCall(const BridgeRequest& request, const ServeBridgeContext& context) {
  auto parsed = parseToolCall(request.body);
  if (auto* refusal = std::get_if<BridgeResponse>(&parsed)) return std::move(*refusal);
  auto& call = std::get<ToolCallRequest>(parsed);

  const std::uint64_t id = context.state.next_request_id.fetch_add(1);
  // Opened before the payload goes out, because a reply may arrive before the sink returns and
  // would find no entry.
  auto reply = context.state.pending.open(id);
  if (!emit(context.sink, McpRequestPayload{id, std::move(call.name), std::move(call.args)})) {
    context.state.pending.cancel(id);
    return errorResponse(500, kWebviewUnreachable);
  }
  if (reply.wait_for(context.replyWait) == std::future_status::ready) {
    try {
      return BridgeResponse{200, reply.get(), {}};
    } catch (const std::future_error&) {
      // The channel was closed without a reply: same as a time-out.
    }
  }
  // Removes the abandoned entry, so a late reply makes deliver return false.
  context.state.pending.cancel(id);
  return errorResponse(504, kReplyTimeout);
}

}  // namespace

BridgeResponse handleBridgeRequest(const BridgeRequest& request,
                                   const ServeBridgeContext& context) {
  if (!isAuthorized(request.authorization, context.token) || !isAcceptedOrigin(request.origin)) {
    return errorResponse(401, kUnauthorized);
  }
  switch (routeOf(request.method, request.target)) {
    case BridgeRoute::Catalog:
      return BridgeResponse{200, context.state.catalog.copy(), {}};
    case BridgeRoute::ToolCall:
      return forwardToolCall(request, context);
    case BridgeRoute::NotFound:
      break;
  }
  return errorResponse(404, kNotFound);
}

}  // namespace veltra
