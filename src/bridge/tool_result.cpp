/*
 * Writes a tool call's envelope with either its result or its error, never both.
 */
#include "bridge/tool_result.h"

namespace veltra {

nlohmann::ordered_json ToolResult::toJson() const {
  nlohmann::ordered_json json;
  json["ok"] = ok;
  if (ok) {
    json["result"] = result;
  } else {
    json["error"] = error;
  }
  return json;
}

}  // namespace veltra
