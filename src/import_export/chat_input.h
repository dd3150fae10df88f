#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import_export/chat_thread.h"

namespace veltra {

// What a pasted text or chosen file holds.
enum class ChatInputKind { Url, ChatGptJson, ClaudeJson, ChatGptHtml, Unknown };

struct ChatInput {
  ChatInputKind kind = ChatInputKind::Unknown;
  std::vector<ChatThread> threads;  // none for Url and Unknown
  std::string url;                   // Url only: the share link
  ChatSource service = ChatSource::ChatGpt;  // Url only
};

// The share pages' host names: two for ChatGPT, one for Claude.
inline constexpr std::string_view kChatGptShareHosts[] = {"chatgpt.com", "chat.openai.com"};
inline constexpr std::string_view kClaudeShareHost = "claude.ai";

// Classifies `text` (trimmed first) and reads its threads: a share link of
// either service, a ChatGPT or Claude export (JSON), a shared page's HTML, or
// unknown. Never throws: input that cannot be read yields no threads.
ChatInput parseChatInput(std::string_view text);

// "url", "chatgpt-json", "claude-json", "chatgpt-html", "unknown".
std::string_view chatInputKindName(ChatInputKind kind);

}  // namespace veltra
