/*
 * Typed readers for node attributes, all going through attr, so that layout code gets a value or
 * an absence and need not check JSON types itself.
 */
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "documents/node_type.h"

namespace veltra::pdf_nodes {

// Reading stored document JSON as it comes: anything missing or of the wrong
// type reads as absent.

inline const nlohmann::json& children(const nlohmann::json& node) { return nodeContent(node); }
inline const nlohmann::json* attr(const nlohmann::json& node, const char* name) { return nodeAttr(node, name); }

// Integers count as numbers too: 2 reads as 2.0, while the string "2" reads as absent.
inline std::optional<double> numberAttr(const nlohmann::json& node, const char* name) {
  const nlohmann::json* value = attr(node, name);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

inline std::optional<std::string> stringAttr(const nlohmann::json& node, const char* name) {
  const nlohmann::json* value = attr(node, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Absent and false look the same to the caller; 1 or "true" also read as false.
inline bool boolAttr(const nlohmann::json& node, const char* name) {
  const nlohmann::json* value = attr(node, name);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

}  // namespace veltra::pdf_nodes
