#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/entities.h"

namespace veltra {

// A picture kept out of documents, stored once per distinct content.
struct ImageRecord {
  std::string hash;       // 64 lowercase hex characters: SHA-256 of `data`
  std::string data;       // the data URL text
  std::int64_t size = 0;  // characters of `data`, or the cloud's byte size
  Millis createdAt = 0;

  friend bool operator==(const ImageRecord&, const ImageRecord&) = default;
};

enum class OutboxOp { Upsert, Delete };

// "upsert" / "delete".
std::string_view toString(OutboxOp op);
std::optional<OutboxOp> parseOutboxOp(std::string_view text);

// Identifies an outbox entry: the cloud table ("projects", "tasks", "folders",
// "images", "kv_settings") and the entity's id, image hash or meta key.
struct OutboxKey {
  std::string table;
  std::string entityId;

  friend bool operator==(const OutboxKey&, const OutboxKey&) = default;
};

// A change waiting to be pushed to the cloud; at most one per key.
struct OutboxEntry {
  std::string table;
  std::string entityId;
  OutboxOp op = OutboxOp::Upsert;
  Millis updatedAt = 0;  // the change time the cloud row will carry

  OutboxKey key() const { return {table, entityId}; }
  friend bool operator==(const OutboxEntry&, const OutboxEntry&) = default;
};

}  // namespace veltra
