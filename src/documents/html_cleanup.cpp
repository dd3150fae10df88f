/*
 * Decides in one pass over a parsed tree which lists are checklists, and writes images as Markdown
 * text. The constructor visits elements in document order and hands each ul to decideList, which
 * records the list, its items' states and the checkboxes they use up. Those records also steer the
 * rest of the pass, because a checkbox taken by an outer list is no longer free for an inner one.
 * Afterwards the accessors only look nodes up by pointer, so answers hold only for nodes of that
 * same tree.
 */
#include "documents/html_cleanup.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace veltra {

namespace {

bool isElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Reads the element member of the node's union, so the caller must have checked isElement first.
const GumboVector& childrenOf(const GumboNode* node) { return node->v.element.children; }

const GumboNode* childAt(const GumboVector& list, unsigned i) { return static_cast<const GumboNode*>(list.data[i]); }

const char* attributeValue(const GumboNode* node, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
  return attribute == nullptr ? nullptr : attribute->value;
}

bool equalsNoCase(std::string_view text, std::string_view lower) {
  // Only `text` is folded, so `lower` must already be lower-case. Different lengths compare
  // unequal.
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

bool isCheckbox(const GumboNode* node) {
  if (node->v.element.tag != GUMBO_TAG_INPUT) return false;
  const char* type = attributeValue(node, "type");
  return type != nullptr && equalsNoCase(type, "checkbox");
}

// First checkbox below `item` not already taken, searched iteratively in
// document order.
const GumboNode* firstFreeCheckbox(const GumboNode* item, const std::unordered_set<const GumboNode*>& taken) {
  std::vector<const GumboNode*> stack;
  const GumboVector& top = childrenOf(item);
  // Pushed last to first, so that the first child is popped first and the search follows document
  // order.
  for (unsigned i = top.length; i-- > 0;) stack.push_back(childAt(top, i));
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (!isElement(node)) continue;
    if (isCheckbox(node) && !taken.contains(node)) return node;
    const GumboVector& list = childrenOf(node);
    for (unsigned i = list.length; i-- > 0;) stack.push_back(childAt(list, i));
  }
  return nullptr;
}

}  // namespace

HtmlCleanup::HtmlCleanup(const GumboNode* root) {
  if (root == nullptr) return;
  std::vector<const GumboNode*> stack{root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    // Also skips a document node, so `root` must be an element for anything to be decided.
    if (!isElement(node)) continue;
    if (node->v.element.tag == GUMBO_TAG_UL) decideList(node);
    const GumboVector& list = childrenOf(node);
    for (unsigned i = list.length; i-- > 0;) stack.push_back(childAt(list, i));
  }
}

std::optional<bool> HtmlCleanup::checklistItemState(const GumboNode* item) const {
  const auto it = items_.find(item);
  return it == items_.end() ? std::nullopt : std::optional<bool>(it->second);
}

void HtmlCleanup::decideList(const GumboNode* list) {
  std::vector<std::pair<const GumboNode*, const GumboNode*>> items;  // item, its checkbox
  const GumboVector& children = childrenOf(list);
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode* child = childAt(children, i);
    if (!isElement(child) || child->v.element.tag != GUMBO_TAG_LI) continue;
    const GumboNode* checkbox = firstFreeCheckbox(child, removed_);
    // One item without a free checkbox leaves the whole list plain. Nothing has been recorded yet,
    // so the other items' checkboxes stay available to nested lists.
    if (checkbox == nullptr) return;
    items.emplace_back(child, checkbox);
  }
  if (items.empty()) return;
  checklists_.insert(list);
  for (const auto& [item, checkbox] : items) {
    // The attribute's presence decides, not its value: checked="" and checked="false" both count
    // as checked.
    items_[item] = attributeValue(checkbox, "checked") != nullptr;
    removed_.insert(checkbox);
  }
}

std::string HtmlCleanup::imageText(const GumboNode* image) {
  const char* alt = attributeValue(image, "alt");
  const char* src = attributeValue(image, "src");
  std::string text = "![";
  text += alt == nullptr || *alt == '\0' ? "image" : alt;
  text += "](";
  if (src != nullptr) text += src;
  text += ")";
  return text;
}

}  // namespace veltra
