/*
 * Turns a finished thread into Markdown and from there into a project document. The assistant's
 * display name serves both as the speaker heading and as the start of the folder name, so a change
 * to it shows in both places.
 */
#include "import_export/chat_markdown.h"

#include "documents/markdown_import.h"
#include "documents/utf8_text.h"

namespace veltra {

std::string_view chatSourceName(ChatSource source) {
  return source == ChatSource::Claude ? "claude" : "chatgpt";
}

std::string_view chatAssistantName(ChatSource source) {
  return source == ChatSource::Claude ? "Claude" : "ChatGPT";
}

std::string chatToMarkdown(const ChatThread& thread) {
  std::string markdown;
  for (const ChatMessage& message : thread.messages) {
    // The gap goes before every message but the first. A user's "Hi" answered by Claude's "Hello"
    // gives "## You", "Hi", "## Claude", "Hello", with a blank line between neighbours.
    if (!markdown.empty()) markdown += "\n\n";
    markdown += "## ";
    markdown += message.role == ChatRole::User ? std::string_view("You") : chatAssistantName(thread.source);
    markdown += "\n\n";
    markdown += trimText(message.text);
  }
  std::string text(trimText(markdown));
  text += '\n';
  return text;
}

nlohmann::json chatDocument(const ChatThread& thread) {
  return markdownToDocument("# " + thread.title + "\n\n" + chatToMarkdown(thread));
}

std::string chatFolderName(ChatSource source) {
  return std::string(chatAssistantName(source)) + " chats";
}

}  // namespace veltra
