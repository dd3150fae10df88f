/*
 * Turns each text frame from a connection into one op call and one JSON reply, and sends a new
 * connection its starting events. A frame passes the nesting scan, the parser and then the shape
 * checks; the first step that fails sends an error and ends there. What passes goes to the op
 * table with a callback that builds the reply, so the answer may be sent after onMessage has
 * returned.
 */
#include "host/channel_hub.h"

#include <nlohmann/json.hpp>

#include "host/account_events.h"
#include "host/op_table.h"
#include "host/state_events.h"

namespace veltra {
namespace {

std::string errorReply(const nlohmann::json& id, const std::string& message) {
  return wireText({{"id", id}, {"ok", false}, {"error", message}});
}

// Deeper JSON is refused before parsing: serialising it again would recurse
// that deep. Real documents nest a few dozen levels.
constexpr int kMaxNesting = 512;

// Counts open brackets in one pass without recursion, skipping those inside strings. With limit 2,
// `[[[` returns true at the third bracket, while `[["["]]` peaks at 2 and passes. Mismatched
// brackets are not noticed here; the parser rejects them.
bool nestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in `\"` does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::string replyText(const nlohmann::json& id, const OpOutcome& outcome) {
  if (!outcome.ok) return errorReply(id, outcome.error);
  if (!outcome.rawResult.empty()) {
    // The stored JSON text goes out as is, without a parse and re-serialise.
    return R"({"id":)" + wireText(id) + R"(,"ok":true,"result":)" + outcome.rawResult + "}";
  }
  return wireText({{"id", id}, {"ok", true}, {"result", outcome.result}});
}

}  // namespace

void ChannelHub::onOpen(const std::shared_ptr<ChannelPeer>& peer) {
  peer->send(publisher_.snapshotEvent());
  for (auto& event : publisher_.currentToastEvents()) peer->send(std::move(event));
  if (account_) peer->send(account_->currentEvent());
}

void ChannelHub::onMessage(const std::shared_ptr<ChannelPeer>& peer, std::string_view text) {
  if (nestsDeeperThan(text, kMaxNesting)) {
    return peer->send(errorReply(nullptr, "malformed message: nested too deeply"));
  }
  // The false turns exceptions off: bad input comes back as a discarded value, tested next.
  const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) return peer->send(errorReply(nullptr, "malformed message: not JSON"));
  if (!message.is_object()) {
    return peer->send(errorReply(nullptr, "malformed message: expected an object"));
  }
  nlohmann::json id = message.value("id", nlohmann::json());
  // An id such as true or {} is answered as null, while 7 or "a" is echoed as it came.
  if (!id.is_number() && !id.is_string()) id = nullptr;
  const auto op = message.find("op");
  if (op == message.end() || !op->is_string()) {
    return peer->send(errorReply(id, "malformed message: missing op"));
  }
  const nlohmann::json args = message.value("args", nlohmann::json::object());
  // The peer may be gone by the time an asynchronous op answers.
  std::weak_ptr<ChannelPeer> weakPeer = peer;
  ops_.call(
      op->get<std::string>(), args,
      [weakPeer, id](const OpOutcome& outcome) {
        // If the connection is gone, only the reply is dropped; the op itself has already run.
        if (auto target = weakPeer.lock()) target->send(replyText(id, outcome));
      },
      peer);
}

}  // namespace veltra
