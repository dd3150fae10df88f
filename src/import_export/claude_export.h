#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "import_export/chat_json.h"
#include "import_export/chat_thread.h"

namespace veltra {

// One conversation of a Claude export (an object with `chat_messages`), or
// nullopt when it shows no message.
std::optional<ChatThread> claudeConversation(const ChatJson& conversation);

// Whole seconds since the Unix epoch of an ISO 8601 date and time
// ("2024-05-01T10:20:30.123456Z", or with a "+02:00" offset), or nullopt
// when `text` is not one.
std::optional<double> isoSeconds(std::string_view text);

}  // namespace veltra
