/*
 * Wraps JSON as shared immutable text, serialising on entry and parsing only on request.
 */
#include "core/json_text.h"

namespace veltra {

namespace {
// One static buffer serves every default-constructed value, so these compare equal by pointer
// alone.
const std::shared_ptr<const std::string>& nullText() {
  static const auto kNull = std::make_shared<const std::string>("null");
  return kNull;
}
}  // namespace

JsonText::JsonText() : text_(nullText()) {}

JsonText::JsonText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}

JsonText JsonText::fromJson(const nlohmann::json& value) { return JsonText(value.dump()); }

nlohmann::json JsonText::parse() const {
  return nlohmann::json::parse(*text_, nullptr, /*allow_exceptions=*/false);
}

}  // namespace veltra
