#pragma once

#include <optional>
#include <string_view>

#include "import_export/chat_thread.h"

namespace veltra {

// The conversation of a ChatGPT shared page's HTML: from a script holding the
// conversation object (with its `mapping`), else from the page's streamed
// value table (its `linear_conversation`). nullopt when neither yields a
// message.
std::optional<ChatThread> sharePageThread(std::string_view html);

}  // namespace veltra
