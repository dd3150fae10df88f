#pragma once

#include <optional>
#include <vector>

#include "import_export/chat_json.h"
#include "import_export/chat_thread.h"

namespace veltra {

// One message of a ChatGPT conversation (a mapping node's `message`), or
// nullopt when it is not shown: a system or tool message without a picture,
// content other than text, or no text at all. Pictures become "🖼 [image W×H]".
std::optional<ChatMessage> chatGptMessage(const ChatJson& message);

// One conversation of a ChatGPT export (an object with `mapping`): the
// messages on the path from the root to `current_node` (else to the last leaf
// in key order). nullopt when none is shown.
std::optional<ChatThread> chatGptConversation(const ChatJson& conversation);

}  // namespace veltra
