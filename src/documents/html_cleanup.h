#pragma once

#include <gumbo.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The clean-up of HTML rendered from Markdown, decided once on the parsed
// tree: lists whose every direct item holds a checkbox become checklists (each
// item's first free checkbox is removed and gives its checked state), and
// images become their Markdown text. Both the serialised clean-up pass and the
// direct tree → document walk read these decisions, so they agree.

namespace veltra {

class HtmlCleanup {
 public:
  // Decides for the whole tree below `root` (lists in document order, so an
  // outer list takes its checkboxes first).
  explicit HtmlCleanup(const GumboNode* root);

  bool isChecklist(const GumboNode* list) const { return checklists_.contains(list); }
  // The checked state of a checklist item, nullopt for any other node.
  std::optional<bool> checklistItemState(const GumboNode* item) const;
  // Whether the node (a checkbox taken by a checklist item) is left out.
  bool isRemoved(const GumboNode* node) const { return removed_.contains(node); }

  // "![alt](src)" for an `img` element: alt "image" when missing or empty.
  static std::string imageText(const GumboNode* image);

 private:
  void decideList(const GumboNode* list);

  std::unordered_set<const GumboNode*> checklists_;
  std::unordered_map<const GumboNode*, bool> items_;  // checklist item → checked
  std::unordered_set<const GumboNode*> removed_;
};

}  // namespace veltra
