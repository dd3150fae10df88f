#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "import_export/chat_thread.h"

namespace veltra {

// The thread as Markdown: each message a "## " heading naming its speaker
// ("You", "ChatGPT" or "Claude") followed by the message's own text, parts
// apart by a blank line, ending in one line feed.
std::string chatToMarkdown(const ChatThread& thread);

// The thread's project document: "# " + title over chatToMarkdown, through
// the Markdown import (so the title is the document's title heading).
nlohmann::json chatDocument(const ChatThread& thread);

// The English name of the folder an import makes for threads of `source`:
// "ChatGPT chats" / "Claude chats".
std::string chatFolderName(ChatSource source);

}  // namespace veltra
