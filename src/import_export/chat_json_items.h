#pragma once

#include <functional>
#include <string_view>

#include "import_export/chat_json.h"

namespace veltra {

// Reads the JSON `text` one item at a time: each element of a top-level array
// (or the one value when the text holds no array) is built as a tree of its
// own and handed to `visit` before the next is read, so a large export never
// stands in memory as one tree. false when the text is not JSON or nests
// deeper than the readers look; the items already visited were then taken
// from a broken text, and the caller drops what it made of them.
bool forEachChatJsonItem(std::string_view text, const std::function<void(ChatJson&&)>& visit);

}  // namespace veltra
