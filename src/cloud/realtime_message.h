#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltra {

// One frame of the service's channel protocol (Phoenix channels, version
// 1.0.0: a JSON object). `ref` numbers a request so its reply can be matched;
// `joinRef` names the join a channel message belongs to.
struct RealtimeMessage {
  std::string topic;
  std::string event;
  nlohmann::json payload = nlohmann::json::object();
  std::optional<std::string> ref;
  std::optional<std::string> joinRef;
};

// The frame's text: {"topic","event","payload","ref","join_ref"}, absent refs as null.
std::string encodeRealtimeMessage(const RealtimeMessage& message);

// The message in `text`, or nullopt when it is not a JSON object with string
// "topic" and "event", an object "payload" and refs that are strings, numbers
// or null. Never throws.
std::optional<RealtimeMessage> decodeRealtimeMessage(std::string_view text);

// One table whose row changes a channel listens to.
struct RealtimeSubscription {
  std::string schema = "public";
  std::string table;
  // A row filter such as "user_id=eq.<id>"; empty for every row.
  std::string filter;
  // "*", "INSERT", "UPDATE" or "DELETE".
  std::string event = "*";
};

// The payload of the join: the postgres_changes configuration and the token.
nlohmann::json realtimeJoinPayload(const std::vector<RealtimeSubscription>& subscriptions,
                                   const std::string& accessToken);

// A reply to a request: "ok" or "error", with the service's reason on error.
struct RealtimeReply {
  bool ok = false;
  std::string reason;
};

// The reply carried by a phx_reply payload, or nullopt when it has no status.
std::optional<RealtimeReply> decodeRealtimeReply(const nlohmann::json& payload);

// The message of a `system` payload that reports an error ({"status":"error",
// "message":…}), or nullopt for any other payload.
std::optional<std::string> decodeRealtimeSystemError(const nlohmann::json& payload);

// One row change delivered on a channel.
struct RealtimeChange {
  std::string schema;
  std::string table;
  // "INSERT", "UPDATE" or "DELETE".
  std::string type;
  // The row as it is now (empty object for DELETE).
  nlohmann::json record = nlohmann::json::object();
  // What the service tells of the row before (its key columns, or empty).
  nlohmann::json oldRecord = nlohmann::json::object();
};

// The change in a postgres_changes payload ({"ids":[…],"data":{…}}), or
// nullopt when the table or type is missing or the type is none of the three.
std::optional<RealtimeChange> decodeRealtimeChange(const nlohmann::json& payload);

}  // namespace veltra
