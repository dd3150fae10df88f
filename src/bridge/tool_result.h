#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

// The envelope of one tool call: `{"ok":true,"result":...}` or
// `{"ok":false,"error":"..."}`.
struct ToolResult {
  bool ok = false;
  nlohmann::ordered_json result;
  std::string error;

  static ToolResult success(nlohmann::ordered_json value) { return {true, std::move(value), {}}; }
  static ToolResult failure(std::string message) { return {false, nullptr, std::move(message)}; }

  nlohmann::ordered_json toJson() const;
};

// A handler's refusal; its message is what the assistant reads. Thrown only
// inside the tool handlers and caught by `callTool`.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltra
