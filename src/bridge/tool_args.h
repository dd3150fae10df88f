#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

// Readers for argument objects that passed `validateToolArgs`.

// The string field, or empty text when absent.
inline std::string stringArg(const nlohmann::json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The string field; nullopt when absent or null.
inline std::optional<std::string> optionalStringArg(const nlohmann::json& args, const char* name) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// True when the field is present, null included.
inline bool hasArg(const nlohmann::json& args, const char* name) { return args.contains(name); }

}  // namespace veltra
