/*
 * Keeps a document as one JSON text plus the start and end of each top-level block, so edits can
 * be spliced in. fromJson() builds that form from a parsed doc, and withReplaced() assembles a new
 * document from kept, relabelled and new block texts. Changes should pass whyInvalid() first, as
 * withReplaced() does not check them.
 */
#include "documents/block_document.h"

#include <unordered_map>

namespace veltra {
namespace {

using json = nlohmann::json;

// The stored form of a doc node: its keys in order, as nlohmann writes them.
constexpr std::string_view kHead = R"({"content":[)";
// "content" comes before "type" because nlohmann's default object type sorts its keys.
constexpr std::string_view kTail = R"(],"type":"doc"})";

// Quotes within a text are stored escaped, so only a complete JSON string matches, not a mere
// mention of the word in prose.
bool holdsMention(std::string_view blockText) { return blockText.find(R"("taskMention")") != std::string_view::npos; }

}  // namespace

std::optional<BlockDocument> BlockDocument::fromJson(const json& doc) {
  if (!doc.is_object() || doc.size() != 2) return std::nullopt;
  const auto type = doc.find("type");
  const auto content = doc.find("content");
  if (type == doc.end() || *type != "doc" || content == doc.end() || !content->is_array() || content->empty()) {
    return std::nullopt;
  }
  std::vector<std::string> texts;
  texts.reserve(content->size());
  for (const json& block : *content) {
    if (!block.is_object()) return std::nullopt;
    texts.push_back(block.dump());
  }
  return BlockDocument(std::vector<std::string_view>(texts.begin(), texts.end()));
}

// For two blocks {} the 12 characters of kHead put the first at 12 to 14 and, after the comma, the
// second at 15 to 17.
BlockDocument::BlockDocument(const std::vector<std::string_view>& blocks) {
  std::size_t size = kHead.size() + kTail.size() + blocks.size();
  for (const std::string_view block : blocks) size += block.size();
  std::string text;
  text.reserve(size);
  text += kHead;
  starts_.reserve(blocks.size());
  ends_.reserve(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) text += ',';
    starts_.push_back(text.size());
    text += blocks[i];
    ends_.push_back(text.size());
  }
  text += kTail;
  text_ = JsonText(std::move(text));
}

std::string_view BlockDocument::block(std::size_t index) const {
  return std::string_view(text_.str()).substr(starts_[index], ends_[index] - starts_[index]);
}

std::optional<std::string> BlockDocument::whyInvalid(const std::vector<BlockReplacement>& changes,
                                                     std::size_t blockCount) {
  std::size_t next = 0;  // where the next range may start
  std::size_t left = blockCount;
  for (const BlockReplacement& change : changes) {
    if (change.from > change.to) return "a range ends before it starts";
    if (change.to > blockCount) return "a range lies beyond the document's " + std::to_string(blockCount) + " blocks";
    // Ranges may touch, so two inserts at the same place pass and are applied in list order.
    if (change.from < next) return "ranges must be in document order without overlapping";
    for (const json& block : change.blocks) {
      if (!block.is_object()) return "each block must be an object";
    }
    // Cannot wrap below zero, since the checks above keep the removed ranges apart and within the
    // document.
    left = left - (change.to - change.from) + change.blocks.size();
    next = change.to;
  }
  if (left == 0) return "a document keeps at least one block";
  return std::nullopt;
}

BlockDocument BlockDocument::withReplaced(const std::vector<BlockReplacement>& changes, const Relabel& relabel) const {
  // The nodes a whole save would relabel that can change: the new blocks,
  // then the kept blocks holding a mention (a task renamed since they were stored).
  json candidates = {{"type", "doc"}, {"content", json::array()}};
  json& nodes = candidates["content"];
  for (const BlockReplacement& change : changes) {
    for (const json& block : change.blocks) nodes.push_back(block);
  }
  // Nodes before this index are new blocks; node newCount + k belongs to kept block
  // keptWithMention[k]. This pairing relies on `relabel` keeping the order.
  const std::size_t newCount = nodes.size();
  std::vector<std::size_t> keptWithMention;
  std::size_t next = 0;
  const auto noteKept = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (!holdsMention(block(i))) continue;
      keptWithMention.push_back(i);
      nodes.push_back(json::parse(block(i)));
    }
  };
  for (const BlockReplacement& change : changes) {
    noteKept(next, change.from);
    next = change.to;
  }
  noteKept(next, blockCount());

  const std::optional<json> relabelled = nodes.empty() ? std::nullopt : relabel(candidates);
  const json& written = relabelled ? relabelled->at("content") : nodes;
  std::vector<std::string> newTexts;
  newTexts.reserve(newCount);
  for (std::size_t k = 0; k < newCount; ++k) newTexts.push_back(written[k].dump());
  std::unordered_map<std::size_t, std::string> rewritten;
  for (std::size_t k = 0; relabelled && k < keptWithMention.size(); ++k) {
    const json& node = written[newCount + k];
    // Only blocks that really changed get new text; the others reuse their stored text.
    if (node != nodes[newCount + k]) rewritten.emplace(keptWithMention[k], node.dump());
  }

  // These are views into this document, newTexts and `rewritten`, which must stay untouched until
  // the constructor has joined them.
  std::vector<std::string_view> pieces;
  pieces.reserve(blockCount() + newCount);
  const auto keep = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const auto it = rewritten.find(i);
      pieces.push_back(it == rewritten.end() ? block(i) : std::string_view(it->second));
    }
  };
  next = 0;
  std::size_t made = 0;
  // Replacing [1, 3) of five blocks by one keeps block 0, adds the new one and then keeps 3 and 4,
  // giving four.
  for (const BlockReplacement& change : changes) {
    keep(next, change.from);
    for (std::size_t k = 0; k < change.blocks.size(); ++k) pieces.push_back(newTexts[made++]);
    next = change.to;
  }
  keep(next, blockCount());
  return BlockDocument(pieces);
}

}  // namespace veltra
