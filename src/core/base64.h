#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// Decodes standard base64 (with padding, no whitespace); nullopt when the
// text is not exactly that.
std::optional<std::string> decodeBase64(std::string_view text);

// `bytes` as standard base64 with padding.
std::string encodeBase64(std::string_view bytes);

}  // namespace veltra
