#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_text.h"

namespace veltra {

// Blocks [from, to) of a document replaced by `blocks` (top-level nodes).
// from == to inserts before block `from`; no blocks deletes the range.
struct BlockReplacement {
  std::size_t from = 0;
  std::size_t to = 0;
  std::vector<nlohmann::json> blocks;
};

// A document's stored text together with where each top-level block's JSON
// lies in it, so a save of a few changed blocks splices text instead of
// parsing and writing the whole document. The text is exactly what storing
// the document whole writes (`JsonText::fromJson`). Immutable.
class BlockDocument {
 public:
  // Rewrites a doc node's blocks the way a whole save would (mention
  // labels); answers the changed doc, its blocks in the same order, or
  // nullopt when it stays as it is.
  using Relabel = std::function<std::optional<nlohmann::json>(const nlohmann::json& node)>;

  // `doc` as stored; nullopt unless it is an object holding exactly `type`
  // "doc" and a non-empty `content` array of objects (the shape the editor
  // saves), for which the blocks' places are known.
  static std::optional<BlockDocument> fromJson(const nlohmann::json& doc);

  const JsonText& text() const { return text_; }
  std::size_t blockCount() const { return starts_.size(); }
  // The JSON text of block `index` (< blockCount()).
  std::string_view block(std::size_t index) const;

  // Why `changes` cannot apply to a document of `blockCount` blocks, or
  // nullopt when they can: ranges in ascending order without overlapping,
  // within the document, every new block an object, and at least one block
  // left.
  static std::optional<std::string> whyInvalid(const std::vector<BlockReplacement>& changes, std::size_t blockCount);

  // This document with `changes` applied (they must pass whyInvalid). The
  // document is what storing the edited document whole would write:
  // `relabel` runs over the new blocks and over the kept blocks that hold a
  // mention, and a kept block it changes is written anew.
  BlockDocument withReplaced(const std::vector<BlockReplacement>& changes, const Relabel& relabel) const;

 private:
  explicit BlockDocument(const std::vector<std::string_view>& blocks);

  JsonText text_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
};

}  // namespace veltra
