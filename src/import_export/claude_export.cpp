/*
 * Turns one parsed conversation into a ChatThread. claudeConversation walks `chat_messages` in
 * array order, claudeMessage decides whether an entry is kept and under which role, and
 * messageText picks its text. Timestamps go through isoSeconds, which gives nothing when the
 * layout is off, so a message with an odd date stays in the thread without a time.
 */
#include "import_export/claude_export.h"

#include <charconv>
#include <string>

#include "core/civil_date.h"
#include "documents/utf8_text.h"

namespace veltra {

namespace {

// Reads `width` digits at `at`; nullopt when they are not all digits.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width) {
  // Positions past the end are refused here, so callers may probe any offset of a short text.
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + width, value);
  // from_chars stops at the first character it cannot use, so "1x" would pass as 1 without the
  // check that the whole width was read.
  if (error != std::errc() || end != first + width) return std::nullopt;
  return value;
}

// A non-blank top-level `text` wins. Otherwise the text items of `content` are joined with a blank
// line between them, and blank items are skipped so that they leave no stray gaps.
std::string messageText(const ChatJson& message) {
  if (const auto text = chatString(message, "text")) {
    const std::string_view trimmed = trimText(*text);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  std::string joined;
  const ChatJson* content = chatMember(message, "content");
  if (!content || !content->is_array()) return joined;
  for (const ChatJson& item : *content) {
    if (chatString(item, "type") != "text") continue;
    const std::string text = chatString(item, "text").value_or("");
    const std::string_view trimmed = trimText(text);
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += "\n\n";
    joined += trimmed;
  }
  return joined;
}

std::optional<ChatMessage> claudeMessage(const ChatJson& message) {
  const std::optional<std::string> sender = chatString(message, "sender");
  std::optional<ChatRole> role;
  if (sender == "human") role = ChatRole::User;
  if (sender == "assistant") role = ChatRole::Assistant;
  if (!role) return std::nullopt;
  ChatMessage converted{*role, messageText(message), std::nullopt};
  // Drops, for example, a message whose content holds no text items.
  if (converted.text.empty()) return std::nullopt;
  if (const auto created = chatString(message, "created_at")) converted.ts = isoSeconds(*created);
  return converted;
}

}  // namespace

std::optional<double> isoSeconds(std::string_view text) {
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  // Six successful reads prove that the text has at least 19 characters, so the separators can be
  // indexed only after those checks.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // Second 60 is let through because ISO 8601 allows leap seconds.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    // The fraction is skipped, not rounded: the result is in whole seconds.
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  std::int64_t offsetMinutes = 0;
  const std::string_view zone = text.substr(at);
  // A time without a zone is read as UTC.
  if (zone == "Z" || zone.empty()) {
    offsetMinutes = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    const auto hours = digits(zone, 1, 2);
    const auto minutes = digits(zone, 4, 2);
    if (!hours || !minutes) return std::nullopt;
    offsetMinutes = (zone[0] == '-' ? -1 : 1) * (*hours * 60 + *minutes);
  } else {
    return std::nullopt;
  }
  const std::int64_t days = daysFromCivil(*year, *month, *day);
  // The offset is subtracted to reach UTC: 10:20:30+02:00 is 37230 - 7200 = 30030 seconds into the
  // day, or 08:20:30.
  const std::int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetMinutes * 60;
  return static_cast<double>(seconds);
}

std::optional<ChatThread> claudeConversation(const ChatJson& conversation) {
  const ChatJson* messages = chatMember(conversation, "chat_messages");
  if (!messages) return std::nullopt;
  ChatThread thread;
  thread.source = ChatSource::Claude;
  const std::string name = chatString(conversation, "name").value_or("");
  thread.title = std::string(trimText(name.empty() ? "Claude chat" : name));
  if (messages->is_array()) {
    for (const ChatJson& message : *messages) {
      if (auto converted = claudeMessage(message)) thread.messages.push_back(std::move(*converted));
    }
  }
  if (thread.messages.empty()) return std::nullopt;
  return thread;
}

}  // namespace veltra
