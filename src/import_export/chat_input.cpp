/*
 * Decides what kind of chat input a text is and reads the threads it holds. parseChatInput tries a
 * share link first, then a JSON export, then a saved page, and the first form that fits settles
 * the result. A link yields only its address and service; nothing is fetched here. Exports are
 * classified by their first conversation and read one conversation at a time. The functions share
 * no state.
 */
#include "import_export/chat_input.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "documents/utf8_text.h"
#include "import_export/chat_json.h"
#include "import_export/chat_json_items.h"
#include "import_export/chat_share_page.h"
#include "import_export/chatgpt_export.h"
#include "import_export/claude_export.h"

namespace veltra {

namespace {

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 letters pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size test comes first because the comparison reads as many characters of `text` as the
  // prefix has.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

// A ChatGPT conversation's member: named in an export and in a saved page.
constexpr std::string_view kMappingName = "\"mapping\"";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The share link `text` starts with: scheme, a share host, "/share/" and at
// least one character, up to the first whitespace.
std::optional<std::string> shareLink(std::string_view text) {
  std::string_view rest = text;
  if (startsWithNoCase(rest, "https://")) {
    rest.remove_prefix(8);
  } else if (startsWithNoCase(rest, "http://")) {
    rest.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  // The 7 is the length of "/share/". For a host of 11 characters that part fills offsets 11 to
  // 17, and offset 18 must exist and not be whitespace. The path has to follow the host directly,
  // so a port or a longer host name does not match.
  const auto hostMatches = [&rest](std::string_view host) {
    return startsWithNoCase(rest, host) && startsWithNoCase(rest.substr(host.size()), "/share/") &&
           rest.size() > host.size() + 7 && !isSpace(rest[host.size() + 7]);
  };
  const bool known = std::any_of(std::begin(kChatGptShareHosts), std::end(kChatGptShareHosts), hostMatches) ||
                     hostMatches(kClaudeShareHost);
  if (!known) return std::nullopt;
  // Cut from `text` and not `rest`, so the link keeps its scheme; whatever follows the first
  // whitespace is dropped.
  const auto end = std::find_if(text.begin(), text.end(), isSpace);
  return std::string(text.begin(), end);
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

bool looksLikeHtml(std::string_view text) {
  // JSON that merely quotes HTML starts with a bracket or a quote and so is not taken for a page.
  if (!text.starts_with('<')) return false;
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), lower);
  if (folded.find("<!doctype") != std::string::npos) return true;
  for (const std::string_view tag : {"<html", "</html", "<script", "</script", "<head", "</head", "<body", "</body"}) {
    for (auto at = folded.find(tag); at != std::string::npos; at = folded.find(tag, at + 1)) {
      // The character after the name must end it: "<head>" counts, "<header>" does not.
      const std::size_t after = at + tag.size();
      if (after == folded.size() || folded[after] == '>' || folded[after] == '/' || isSpace(folded[after])) {
        return true;
      }
    }
  }
  return false;
}

// The kind of an export, told by its first item (else by the names its text
// holds anywhere).
ChatInputKind jsonKind(std::string_view text, const ChatJson* first) {
  // The first item's own members outrank the text search, which would also hit names nested deeper
  // or quoted in a message. In both rounds "mapping" is tried first, so a text naming both counts
  // as ChatGPT.
  if (first && chatMember(*first, "mapping")) return ChatInputKind::ChatGptJson;
  if (first && chatMember(*first, "chat_messages")) return ChatInputKind::ClaudeJson;
  if (text.find(kMappingName) != std::string_view::npos) return ChatInputKind::ChatGptJson;
  if (text.find("\"chat_messages\"") != std::string_view::npos || text.find("\"sender\"") != std::string_view::npos) {
    return ChatInputKind::ClaudeJson;
  }
  return ChatInputKind::Unknown;
}

// An unknown kind gives no thread, so such an export comes back classified but empty.
std::optional<ChatThread> conversationThread(ChatInputKind kind, const ChatJson& conversation) {
  if (kind == ChatInputKind::ChatGptJson) return chatGptConversation(conversation);
  if (kind == ChatInputKind::ClaudeJson) return claudeConversation(conversation);
  return std::nullopt;
}

// An export read conversation by conversation: each becomes its thread before
// the next is parsed, so only the threads stay. nullopt when `text` is no JSON.
std::optional<ChatInput> exportInput(std::string_view text) {
  ChatInput result;
  bool classified = false;
  // The first item fixes the kind for the whole export, and later items are read as that kind. A
  // conversation that yields no thread is skipped without failing the rest.
  const bool parsed = forEachChatJsonItem(text, [&](ChatJson&& conversation) {
    if (!classified) {
      result.kind = jsonKind(text, &conversation);
      classified = true;
    }
    if (auto thread = conversationThread(result.kind, conversation)) result.threads.push_back(std::move(*thread));
  });
  // Threads gathered before the parse failed are dropped with `result`.
  if (!parsed) return std::nullopt;
  // JSON without items, such as an empty array, never reaches the callback and is judged by its
  // text alone.
  if (!classified) result.kind = jsonKind(text, nullptr);
  return result;
}

std::vector<ChatThread> sharePageThreads(std::string_view text) {
  std::vector<ChatThread> threads;
  if (auto thread = sharePageThread(text)) threads.push_back(std::move(*thread));
  return threads;
}

}  // namespace

std::string_view chatInputKindName(ChatInputKind kind) {
  switch (kind) {
    case ChatInputKind::Url: return "url";
    case ChatInputKind::ChatGptJson: return "chatgpt-json";
    case ChatInputKind::ClaudeJson: return "claude-json";
    case ChatInputKind::ChatGptHtml: return "chatgpt-html";
    case ChatInputKind::Unknown: return "unknown";
  }
  return "unknown";
}

ChatInput parseChatInput(std::string_view input) {
  // Trimmed first, since both the link and the HTML test look at the very first character.
  const std::string_view text = trimText(input);
  ChatInput result;
  if (text.empty()) return result;
  if (auto link = shareLink(text)) {
    result.kind = ChatInputKind::Url;
    result.service = containsNoCase(text, kClaudeShareHost) ? ChatSource::Claude : ChatSource::ChatGpt;
    result.url = std::move(*link);
    return result;
  }
  try {
    if (!looksLikeHtml(text)) {
      // Valid JSON ends here even when it gave no threads; it is not tried as a page.
      if (auto exported = exportInput(text)) return std::move(*exported);
      // Not JSON: a page saved from a browser may still hold the conversation.
      if (text.find(kMappingName) == std::string_view::npos) return result;
    }
    // Reached by HTML and by text that is no JSON but names "mapping". The kind is set before
    // reading, so it stays ChatGptHtml when the page yields nothing.
    result.kind = ChatInputKind::ChatGptHtml;
    result.threads = sharePageThreads(text);
  } catch (const std::exception&) {
    // An exception is treated as unreadable input: the caller gets a result without threads, which
    // ChatImporter reports as ParseFailed. If the export reader threw, the kind is still Unknown.
    result.threads.clear();
  }
  return result;
}

}  // namespace veltra
