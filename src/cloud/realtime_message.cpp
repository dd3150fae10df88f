/*
 * Translates between the JSON text of channel frames and plain structs, and builds the payload of
 * a join. Decoding takes two stages: decodeRealtimeMessage checks the outer shape of a frame, and
 * the payload it yields can then go to the reply, system-error or change decoder. The lookup
 * helpers turn a missing or mistyped field into an empty value, so the decoders test for emptiness
 * and answer nullopt instead of throwing. Nothing here keeps state between calls.
 */
#include "cloud/realtime_message.h"

namespace veltra {
namespace {

using nlohmann::json;

json refValue(const std::optional<std::string>& ref) { return ref ? json(*ref) : json(nullptr); }

// Refs are strings on the wire; a server that numbers them is accepted too.
bool readRef(const json& object, const char* key, std::optional<std::string>& out) {
  const auto found = object.find(key);
  // An absent or null ref is a success that leaves `out` empty; false is kept for a wrong type and
  // makes the caller drop the whole frame.
  if (found == object.end() || found->is_null()) return true;
  if (found->is_string()) {
    out = found->get<std::string>();
    return true;
  }
  if (found->is_number_integer()) {
    // The integer 7 becomes "7", so it compares equal to a ref sent as a string. A fraction such
    // as 1.5 is refused.
    out = found->dump();
    return true;
  }
  return false;
}

// Callers cannot tell a missing field, one of another type and an empty string apart: all three
// give "".
std::string stringField(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Falls back to an empty object, so a lookup in the result simply finds nothing.
json objectField(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_object() ? *found : json::object();
}

}  // namespace

std::string encodeRealtimeMessage(const RealtimeMessage& message) {
  const json frame = {{"topic", message.topic},
                      {"event", message.event},
                      {"payload", message.payload},
                      {"ref", refValue(message.ref)},
                      {"join_ref", refValue(message.joinRef)}};
  // Replacement instead of an exception for text that is not UTF-8.
  return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<RealtimeMessage> decodeRealtimeMessage(std::string_view text) {
  // With exceptions off, a syntax error gives a discarded value. That is not an object either, so
  // the next check covers bad syntax, arrays and bare scalars together.
  const json frame = json::parse(text, nullptr, false);
  if (!frame.is_object()) return std::nullopt;
  const auto topic = frame.find("topic");
  const auto event = frame.find("event");
  if (topic == frame.end() || !topic->is_string() || event == frame.end() || !event->is_string()) {
    return std::nullopt;
  }
  RealtimeMessage message;
  message.topic = topic->get<std::string>();
  message.event = event->get<std::string>();
  // A missing or null payload keeps the struct's default, so a decoded message has an object as
  // its payload in every case.
  if (const auto payload = frame.find("payload"); payload != frame.end() && !payload->is_null()) {
    if (!payload->is_object()) return std::nullopt;
    message.payload = *payload;
  }
  if (!readRef(frame, "ref", message.ref) || !readRef(frame, "join_ref", message.joinRef)) return std::nullopt;
  return message;
}

nlohmann::json realtimeJoinPayload(const std::vector<RealtimeSubscription>& subscriptions,
                                   const std::string& accessToken) {
  json changes = json::array();
  for (const auto& subscription : subscriptions) {
    // The JSON library makes an object of a list whose elements are all pairs starting with a
    // string; another shape of element would turn it into an array.
    json change = {{"event", subscription.event}, {"schema", subscription.schema}, {"table", subscription.table}};
    if (!subscription.filter.empty()) change["filter"] = subscription.filter;
    changes.push_back(std::move(change));
  }
  // Broadcast and presence stay off; the service expects their settings all the same.
  return {{"config",
           {{"broadcast", {{"ack", false}, {"self", false}}},
            {"presence", {{"key", ""}}},
            {"postgres_changes", std::move(changes)},
            {"private", false}}},
          {"access_token", accessToken}};
}

std::optional<RealtimeReply> decodeRealtimeReply(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  const std::string status = stringField(payload, "status");
  if (status.empty()) return std::nullopt;
  // Any status but "ok" counts as a refusal. An "error" status with response reason "expired"
  // gives "expired"; without a reason the status itself, "error", is reported.
  RealtimeReply reply{status == "ok", {}};
  if (!reply.ok) {
    const json response = objectField(payload, "response");
    reply.reason = stringField(response, "reason");
    if (reply.reason.empty()) reply.reason = status;
  }
  return reply;
}

std::optional<std::string> decodeRealtimeSystemError(const nlohmann::json& payload) {
  if (!payload.is_object() || stringField(payload, "status") != "error") return std::nullopt;
  const std::string message = stringField(payload, "message");
  // The fallback text keeps an error without a message distinct from nullopt, which means no
  // error.
  return message.empty() ? std::string("channel error") : message;
}

std::optional<RealtimeChange> decodeRealtimeChange(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  const json data = objectField(payload, "data");
  RealtimeChange change{stringField(data, "schema"), stringField(data, "table"), stringField(data, "type")};
  // A payload without "data" ends here too, since its table reads as empty. An empty schema is let
  // through.
  if (change.table.empty() || (change.type != "INSERT" && change.type != "UPDATE" && change.type != "DELETE")) {
    return std::nullopt;
  }
  change.record = objectField(data, "record");
  change.oldRecord = objectField(data, "old_record");
  return change;
}

}  // namespace veltra
