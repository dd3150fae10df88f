/*
 * Finds the conversation in a shared page by trying two layouts in turn. The page's scripts are
 * gathered and searched for a JSON object with a `mapping`, which is read the same way as an
 * exported conversation. If no script yields a thread, the page's streamed value table is resolved
 * into ordinary JSON and its `linear_conversation` is read message by message. Both ways share the
 * same depth-limited search and the same message conversion, and a way that finds no message
 * counts as having found nothing.
 */
#include "import_export/chat_share_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "documents/parsed_html.h"
#include "documents/utf8_text.h"
#include "import_export/chat_stream_table.h"
#include "import_export/chatgpt_export.h"

namespace veltra {

namespace {

constexpr int kMaxMappingDepth = 8;
constexpr int kMaxConversationDepth = 12;

// Appends the text of each script element below `node`, in page order. Gumbo keeps template nodes
// in the same union member as elements, so the two are handled alike; other node types, such as
// text and comments, end the descent.
void collectScripts(const GumboNode* node, std::vector<std::string>& scripts) {
  const bool element = node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
  if (!element && node->type != GUMBO_NODE_DOCUMENT) return;
  const GumboVector& children = element ? node->v.element.children : node->v.document.children;
  if (element && node->v.element.tag == GUMBO_TAG_SCRIPT) {
    std::string text;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA) text += child->v.text.text;
    }
    scripts.push_back(std::move(text));
    return;
  }
  for (unsigned i = 0; i < children.length; ++i) {
    collectScripts(static_cast<const GumboNode*>(children.data[i]), scripts);
  }
}

// Scripts holding the conversation first, the others after, each group in
// page order.
std::vector<std::string> scriptsOf(std::string_view html) {
  // The parsed tree lives only as long as this function, which is why the scripts are collected as
  // copies.
  const ParsedHtml parsed(html);
  std::vector<std::string> scripts;
  if (parsed.root()) collectScripts(parsed.root(), scripts);
  std::stable_partition(scripts.begin(), scripts.end(), [](const std::string& script) {
    return script.find("__NEXT_DATA__") != std::string::npos || script.find("\"mapping\"") != std::string::npos;
  });
  return scripts;
}

// Depth-first, values in order: the first object with a `mapping` object.
const ChatJson* findWithMember(const ChatJson& value, std::string_view key, bool wantArray, int depthLeft) {
  if (value.is_object()) {
    const ChatJson* member = chatMember(value, key);
    if (member && (wantArray ? member->is_array() : member->is_object())) return &value;
  }
  // The limit is checked after the value itself was tested, so with a depth of 8 an object eight
  // levels below the start is still found and one nine levels below is not.
  if (depthLeft == 0 || !value.is_structured()) return nullptr;
  for (const ChatJson& item : value) {
    if (const ChatJson* found = findWithMember(item, key, wantArray, depthLeft - 1)) return found;
  }
  return nullptr;
}

std::optional<ChatThread> embeddedConversation(const std::string& script) {
  const std::string_view text = trimText(script);
  // A cheap text search that spares most scripts the JSON parse.
  if (text.find("mapping") == std::string_view::npos) return std::nullopt;
  // Cuts away the JavaScript around the data: from `window.data = {"mapping": {}};` the slice is
  // `{"mapping": {}}`. A script with further braces outside the object gives a slice that does not
  // parse and is passed over.
  const std::size_t open = text.find('{');
  const std::size_t close = text.rfind('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const auto data = parseChatJson(text.substr(open, close - open + 1));
  if (!data) return std::nullopt;
  const ChatJson* conversation = findWithMember(*data, "mapping", false, kMaxMappingDepth);
  return conversation ? chatGptConversation(*conversation) : std::nullopt;
}

std::optional<ChatThread> streamedConversation(std::string_view html) {
  const auto table = streamedValueTable(html);
  if (!table) return std::nullopt;
  const ChatJson data = resolveValueTable(*table);
  const ChatJson* conversation = findWithMember(data, "linear_conversation", true, kMaxConversationDepth);
  if (!conversation) return std::nullopt;
  ChatThread thread;
  thread.source = ChatSource::ChatGpt;
  const std::string title = chatString(*conversation, "title").value_or("ChatGPT chat");
  thread.title = std::string(trimText(title));
  // The member cannot be null here: findWithMember returned this object because it holds the key
  // as an array.
  for (const ChatJson& entry : *chatMember(*conversation, "linear_conversation")) {
    const ChatJson* message = chatMember(entry, "message");
    // Entries without a message, and messages that chatGptMessage rejects, are left out without
    // ending the read.
    if (!message) continue;
    if (auto converted = chatGptMessage(*message)) thread.messages.push_back(std::move(*converted));
  }
  if (thread.messages.empty()) return std::nullopt;
  return thread;
}

}  // namespace

std::optional<ChatThread> sharePageThread(std::string_view html) {
  for (const std::string& script : scriptsOf(html)) {
    // A script that parses but yields no messages does not end the search; the next one is tried.
    if (auto thread = embeddedConversation(script)) return thread;
  }
  return streamedConversation(html);
}

}  // namespace veltra
