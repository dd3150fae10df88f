#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltra {

// JSON as the chat readers see it: key order kept (a ChatGPT mapping's last
// leaf is found in the file's key order).
using ChatJson = nlohmann::ordered_json;

// `text` parsed as JSON, or nullopt when it is not JSON or nests deeper than
// the readers ever look (the exports nest a few dozen levels).
std::optional<ChatJson> parseChatJson(std::string_view text);

// The member `key` of `value` when `value` is an object holding it, else null.
const ChatJson* chatMember(const ChatJson& value, std::string_view key);

// The member `key` when it is a string, else nullopt.
std::optional<std::string> chatString(const ChatJson& value, std::string_view key);

}  // namespace veltra
