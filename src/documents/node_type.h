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

}  // namespace veltra
