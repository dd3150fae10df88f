/*
 * Converts ChatGPT's conversation JSON into a thread. A conversation is stored as a tree of nodes
 * linked by parent and children, so one leaf is chosen and its parent links are followed back to
 * the root, which gives a single branch in reading order. Each node's message is then converted on
 * its own; those with no shown speaker or no text drop out. The message conversion works without
 * the tree, so the shared-page reader uses it too.
 */
#include "import_export/chatgpt_export.h"

#include <string>
#include <unordered_set>

#include "documents/utf8_text.h"

namespace veltra {

namespace {

bool isImagePart(const ChatJson& part) {
  return chatString(part, "content_type") == "image_asset_pointer";
}

// Stands in for a picture: "🖼 [image 1024×768]" when both sizes are numbers, else "🖼 [image]".
std::string imageMarker(const ChatJson& part) {
  const ChatJson* width = chatMember(part, "width");
  const ChatJson* height = chatMember(part, "height");
  std::string marker = "🖼 [image";
  if (width && height && width->is_number() && height->is_number()) {
    marker += " " + width->dump() + "×" + height->dump();
  }
  return marker + "]";
}

// The message's parts when its content is text the program shows.
const ChatJson* textParts(const ChatJson& message) {
  const ChatJson* content = chatMember(message, "content");
  if (!content || !content->is_object()) return nullptr;
  const ChatJson* type = chatMember(*content, "content_type");
  // Content with no type is accepted and judged by its parts alone; a type that is present must be
  // one of these two.
  if (type && !(type->is_string() && (*type == "text" || *type == "multimodal_text"))) return nullptr;
  const ChatJson* parts = chatMember(*content, "parts");
  return parts && parts->is_array() ? parts : nullptr;
}

// `parts` may be null, and then only the author's role decides. A tool message holding a picture
// counts as the assistant's, while one with text alone has no role and is dropped.
std::optional<ChatRole> roleOf(const ChatJson& message, const ChatJson* parts) {
  const ChatJson* author = chatMember(message, "author");
  const std::optional<std::string> role = author ? chatString(*author, "role") : std::nullopt;
  if (role == "user") return ChatRole::User;
  if (role == "assistant") return ChatRole::Assistant;
  // Other speakers (system, tools) are shown only for the pictures they made.
  if (parts) {
    for (const ChatJson& part : *parts) {
      if (isImagePart(part)) return ChatRole::Assistant;
    }
  }
  return std::nullopt;
}

// The node ids from the root down to `leaf`, stopping at a missing node or
// one already met (a cycle in the parent links).
std::vector<const ChatJson*> pathToLeaf(const ChatJson& mapping, std::string leaf) {
  std::vector<const ChatJson*> path;
  std::unordered_set<std::string> visited;
  std::optional<std::string> id = std::move(leaf);
  while (id && !visited.contains(*id)) {
    const ChatJson* node = chatMember(mapping, *id);
    if (!node) break;
    visited.insert(*id);
    path.push_back(node);
    // A root's parent is null or absent, not a string, so the id becomes empty and the loop ends.
    id = chatString(*node, "parent");
  }
  // The walk ran from leaf to root; reversing it puts the oldest message first.
  return {path.rbegin(), path.rend()};
}

std::optional<std::string> lastLeaf(const ChatJson& mapping) {
  std::optional<std::string> leaf;
  for (const auto& [id, node] : mapping.items()) {
    const ChatJson* children = chatMember(node, "children");
    // Later childless nodes overwrite earlier ones, so the last in the file wins. This depends on
    // ChatJson keeping key order; a sorted map would pick a leaf by its id.
    if (!children || !children->is_array() || children->empty()) leaf = id;
  }
  return leaf;
}

}  // namespace

std::optional<ChatMessage> chatGptMessage(const ChatJson& message) {
  if (!message.is_object()) return std::nullopt;
  const ChatJson* parts = textParts(message);
  const std::optional<ChatRole> role = roleOf(message, parts);
  if (!role || !parts) return std::nullopt;
  std::string text;
  // Parts are joined by line feeds: "Look" and a 640 by 480 picture give "Look", then "🖼 [image
  // 640×480]" on the next line. Objects that are not pictures leave no piece and no empty line.
  for (const ChatJson& part : *parts) {
    std::string piece;
    if (part.is_string()) {
      piece = part.get<std::string>();
    } else if (isImagePart(part)) {
      piece = imageMarker(part);
    }
    if (piece.empty()) continue;
    if (!text.empty()) text += '\n';
    text += piece;
  }
  ChatMessage converted{*role, std::string(trimText(text)), std::nullopt};
  // Keeps the rule that a message's text is never empty; a message of pictures alone passes
  // because of its markers.
  if (converted.text.empty()) return std::nullopt;
  if (const ChatJson* time = chatMember(message, "create_time"); time && time->is_number()) {
    converted.ts = time->get<double>();
  }
  return converted;
}

std::optional<ChatThread> chatGptConversation(const ChatJson& conversation) {
  const ChatJson* mapping = chatMember(conversation, "mapping");
  if (!mapping || !mapping->is_object()) return std::nullopt;
  std::optional<std::string> leaf = chatString(conversation, "current_node");
  // `current_node` picks the branch: if A has the children B and C and the current node is C, the
  // thread is A, C and B is left out. An id missing from the mapping is replaced by the last leaf.
  if (!leaf || !chatMember(*mapping, *leaf)) leaf = lastLeaf(*mapping);
  if (!leaf) return std::nullopt;

  ChatThread thread;
  thread.source = ChatSource::ChatGpt;
  const std::string title = chatString(conversation, "title").value_or("");
  // trimText returns a view, possibly into the temporary made by the conditional, so it is copied
  // within the same expression.
  thread.title = std::string(trimText(title.empty() ? "ChatGPT chat" : title));
  for (const ChatJson* node : pathToLeaf(*mapping, std::move(*leaf))) {
    if (const ChatJson* message = chatMember(*node, "message")) {
      if (auto converted = chatGptMessage(*message)) thread.messages.push_back(std::move(*converted));
    }
  }
  if (thread.messages.empty()) return std::nullopt;
  return thread;
}

}  // namespace veltra
