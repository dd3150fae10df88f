#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

// A conversation read from one of the two chat services' exports or shared
// pages, ready to become a text project.

enum class ChatSource { ChatGpt, Claude };
enum class ChatRole { User, Assistant };

struct ChatMessage {
  ChatRole role = ChatRole::User;
  std::string text;               // non-empty, trimmed; the service's Markdown
  std::optional<double> ts;       // seconds since the Unix epoch
};

struct ChatThread {
  std::string title;
  ChatSource source = ChatSource::ChatGpt;
  std::vector<ChatMessage> messages;  // at least one
};

// "chatgpt" / "claude".
std::string_view chatSourceName(ChatSource source);
// The speaker heading of an assistant message: "ChatGPT" / "Claude".
std::string_view chatAssistantName(ChatSource source);

}  // namespace veltra
