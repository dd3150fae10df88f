/*
 * Parses chat JSON and reads members out of it without letting a bad shape or bad text reach the
 * caller as an exception. The two lookups build on each other: a value that is no object, a
 * missing key or a wrong type all come back as an empty result.
 */
#include "import_export/chat_json.h"

namespace veltra {

namespace {

constexpr int kMaxChatJsonDepth = 256;

struct TooDeep {};

}  // namespace

std::optional<ChatJson> parseChatJson(std::string_view text) {
  const ChatJson::parser_callback_t limitDepth = [](int depth, ChatJson::parse_event_t, ChatJson&) {
    // Returning false here would discard the value and let the parse go on, so a throw is what
    // ends it.
    if (depth > kMaxChatJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return ChatJson::parse(text, limitDepth);
  } catch (const TooDeep&) {
    return std::nullopt;
  } catch (const ChatJson::exception&) {
    return std::nullopt;
  }
}

const ChatJson* chatMember(const ChatJson& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::optional<std::string> chatString(const ChatJson& value, std::string_view key) {
  const ChatJson* member = chatMember(value, key);
  if (!member || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

}  // namespace veltra
