#pragma once

#include <nlohmann/json.hpp>

#include "documents/document_schema.h"

// Fitting loose parsed content into the schema's content rules. A parser
// produces, for each element, a flat "mixed" sequence of nodes: inline nodes,
// blocks, and boundary markers where a block-level element without a node of
// its own began or ended. These functions turn such a sequence into valid
// children of one node type, wrapping and splitting the way a schema-driven
// parser places content that does not fit where it stands: stray inline runs
// become paragraphs, stray list items become lists, stray cells become rows.

namespace veltra {

// Marker separating inline runs that must not share a paragraph.
nlohmann::json blockBoundary();
bool isBlockBoundary(const nlohmann::json& node);

class DocumentFitter {
 public:
  explicit DocumentFitter(const DocumentSchema& schema) : schema_(schema) {}

  // Inline nodes with HTML whitespace rules applied (a space at the start of a
  // run or after a space or line break dropped, trailing space stripped) and
  // equal-marked neighbours merged. Non-inline entries are ignored.
  nlohmann::json finishInlineRun(nlohmann::json run) const;

  // Blocks for a block+ or block* container (empty when nothing visible).
  nlohmann::json fitBlocks(nlohmann::json mixed) const;
  // fitBlocks, with one empty paragraph when nothing is left (block+).
  nlohmann::json fitRequiredBlocks(nlohmann::json mixed) const;
  // Content of a list item: a paragraph first, then blocks.
  nlohmann::json fitItemBody(nlohmann::json mixed) const;
  // Items of a list whose items have type `itemType` (listItem or taskItem);
  // items of the other kind are converted.
  nlohmann::json fitListItems(nlohmann::json mixed, const std::string& itemType) const;
  nlohmann::json fitTableRows(nlohmann::json mixed) const;
  nlohmann::json fitTableCells(nlohmann::json mixed) const;
  // Summary and content of a details node.
  nlohmann::json fitDetails(nlohmann::json mixed) const;
  // Text nodes only (marks kept), for the details summary.
  nlohmann::json fitSummaryText(nlohmann::json mixed) const;

  // A node of `type` with full attributes and the given content (omitted when
  // empty).
  nlohmann::json withContent(const std::string& type, const nlohmann::json& attrs,
                             nlohmann::json content) const;

 private:
  const DocumentSchema& schema_;
};

}  // namespace veltra
