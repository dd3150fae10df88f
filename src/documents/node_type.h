#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltra {

// The "type" of a document node, or empty when it has none. A view into the
// node: valid while the node (or the node it was moved to) lives.
inline std::string_view nodeType(const nlohmann::json& node) {
  if (!node.is_object()) return {};
  const auto it = node.find("type");
  return it != node.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                             : std::string_view();
}

// The node's "content" children: an empty array when it has none (or holds
// something else there).
inline const nlohmann::json& nodeContent(const nlohmann::json& node) {
  static const nlohmann::json kNone = nlohmann::json::array();
  if (!node.is_object()) return kNone;
  const auto it = node.find("content");
  return it != node.end() && it->is_array() ? *it : kNone;
}

// The attribute `name` of the node, or null when the node has none.
inline const nlohmann::json* nodeAttr(const nlohmann::json& node, const char* name) {
  if (!node.is_object()) return nullptr;
  const auto attrs = node.find("attrs");
  if (attrs == node.end() || !attrs->is_object()) return nullptr;
  const auto it = attrs->find(name);
  return it == attrs->end() ? nullptr : &*it;
}

}  // namespace veltra
