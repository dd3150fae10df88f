#pragma once

#include <optional>
#include <string_view>

#include "import_export/chat_json.h"

namespace veltra {

// A shared page that streams its data to the page's script: the string
// literals passed to `streamController.enqueue(...)`, decoded and joined,
// whose first line is a JSON array (the value table). nullopt when the page
// has no such calls, a literal is not a JSON string, or the line is no array.
std::optional<ChatJson> streamedValueTable(std::string_view html);

// The value the table describes, from entry 0: integers refer to entries
// (an index out of range, or an entry met again while it is being resolved,
// is absent: null), arrays resolve element by element, object keys "_N"
// become the text of entry N and their values resolve; anything else stays.
// Past a fixed number of resolved values the rest is absent, so tables whose
// entries share each other cannot grow without bound.
ChatJson resolveValueTable(const ChatJson& table);

}  // namespace veltra
