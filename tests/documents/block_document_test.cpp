// Saving only the changed top-level blocks: a stored document with some
// blocks replaced is, byte for byte, what storing the edited document whole
// writes; changes that cannot apply are told apart before anything is built.
#include "documents/block_document.h"

#include <random>

#include <gtest/gtest.h>

#include "../document_builders.h"

namespace veltra {
namespace {

using nlohmann::json;
using test::doc;
using test::node;
using test::paragraph;
using test::text;

json line(const std::string& words) { return paragraph(json::array({text(words)})); }

// The label is stored in the mention beside the task id, so it can go out of date while the id
// still points to the same task. The relabel test below rests on that.
json mention(const std::string& taskId, const std::string& label) {
  return node("taskMention", json::array(), {{"taskId", taskId}, {"label", label}});
}

// What the edited document is, as JSON: the reference the splice must match.
json applied(const json& document, const std::vector<BlockReplacement>& changes) {
  // Builds the expected result by walking the old blocks once, with next as the first old block
  // not yet dealt with. Replacing {2, 3, {x}} in a b c d e copies a and b, adds x, moves next to 3
  // and then copies d and e. The changes must be in order, apart and within the document, since
  // nothing is checked here; callers ask whyInvalid first.
  json blocks = json::array();
  std::size_t next = 0;
  const json& old = document["content"];
  for (const BlockReplacement& change : changes) {
    for (std::size_t i = next; i < change.from; ++i) blocks.push_back(old[i]);
    for (const json& block : change.blocks) blocks.push_back(block);
    // Moving to the end of the range is what drops the old blocks. An insertion has from equal to
    // to, so it drops nothing.
    next = change.to;
  }
  for (std::size_t i = next; i < old.size(); ++i) blocks.push_back(old[i]);
  return doc(blocks);
}

// An empty optional means there is nothing to relabel, so the blocks are stored as given. The
// tests that pass this use documents without mentions.
const BlockDocument::Relabel kNoRelabel = [](const json&) { return std::optional<json>(); };

// The stored text equals the whole document's, and every block lies where it says.
void expectStoredAs(const BlockDocument& stored, const json& whole) {
  EXPECT_EQ(stored.text().str(), whole.dump());
  // This has to stop the check on a mismatch, because the loop below indexes the expected content
  // by the stored count, and reading a const JSON array past its end is undefined.
  ASSERT_EQ(stored.blockCount(), whole["content"].size());
  // The whole text can be right while the recorded block positions are wrong, so each block is
  // also compared on its own.
  for (std::size_t i = 0; i < stored.blockCount(); ++i) EXPECT_EQ(stored.block(i), whole["content"][i].dump()) << i;
}

TEST(BlockDocument, StoresTheTextOfTheWholeDocument) {
  // The second block holds a two-byte letter, quotes and a backslash, which JSON writes escaped.
  // Its stored length therefore differs from its character count, which would show positions that
  // were not measured in bytes of the written text.
  const json whole = doc(json::array({node("heading", json::array({text("Title")}), {{"level", 1}}),
                                       line("α \"quoted\" \\ line"), paragraph()}));
  const auto stored = BlockDocument::fromJson(whole);
  ASSERT_TRUE(stored);
  expectStoredAs(*stored, whole);
  EXPECT_EQ(stored->text().str(), JsonText::fromJson(whole).str());
}

TEST(BlockDocument, KnowsOnlyTheShapeTheEditorSaves) {
  // In turn: not an object, no content, empty content, a block that is not an object, an extra
  // top-level key, and a root of another type. Each must give no BlockDocument at all instead of a
  // partly read one.
  for (const json& other : {json::array(), json{{"type", "doc"}}, doc(json::array()), doc(json::array({"text"})),
                            json{{"type", "doc"}, {"content", json::array({line("a")})}, {"attrs", json::object()}},
                            json{{"type", "paragraph"}, {"content", json::array({line("a")})}}}) {
    EXPECT_FALSE(BlockDocument::fromJson(other)) << other.dump();
  }
}

TEST(BlockDocument, ReplacesInsertsAndDeletesBlocksAnywhere) {
  const json base = doc(json::array({line("a"), line("b"), line("c"), line("d"), line("e")}));
  const json x = line("x");
  const json y = node("bulletList", json::array({node("listItem", json::array({line("y")}))}));
  // Each change is {from, to, blocks} with to exclusive: from equal to to inserts, and no blocks
  // deletes. {5, 5, {x}} uses the block count as its position and so appends. Positions refer to
  // the base document, not to the result of earlier changes in the list: the two-places case turns
  // a b c d e into x b c y d.
  const std::vector<std::pair<const char*, std::vector<BlockReplacement>>> cases = {
      {"a middle block replaced", {{2, 3, {x}}}},
      {"the first block replaced", {{0, 1, {x}}}},
      {"the last block replaced", {{4, 5, {x}}}},
      {"inserted before the first", {{0, 0, {x, y}}}},
      {"inserted in the middle (Enter)", {{2, 3, {line("c1"), line("c2")}}}},
      {"appended after the last", {{5, 5, {x}}}},
      {"the first deleted", {{0, 1, {}}}},
      {"the last deleted", {{4, 5, {}}}},
      {"three joined into one", {{1, 4, {y}}}},
      {"every block replaced", {{0, 5, {x}}}},
      {"two places at once", {{0, 1, {x}}, {3, 3, {y}}, {4, 5, {}}}},
      {"nothing changed", {}},
  };
  const auto stored = BlockDocument::fromJson(base);
  ASSERT_TRUE(stored);
  for (const auto& [name, changes] : cases) {
    SCOPED_TRACE(name);
    // No reason returned means the changes can apply. withReplaced is called after this check, and
    // applied needs the same guarantee.
    ASSERT_FALSE(BlockDocument::whyInvalid(changes, stored->blockCount()));
    const BlockDocument next = stored->withReplaced(changes, kNoRelabel);
    expectStoredAs(next, applied(base, changes));
    EXPECT_EQ(stored->text().str(), base.dump()) << "the base stays as it was";
  }
}

TEST(BlockDocument, RefusesChangesThatCannotApply) {
  // The check gets the changes and a block count of 3, not the document itself. The last two cases
  // each remove all 3 blocks and add none; the second does so in two ranges, 1 + 2, so the removed
  // blocks have to be summed over the whole list.
  const std::vector<std::pair<std::vector<BlockReplacement>, std::string>> cases = {
      {{{2, 1, {}}}, "a range ends before it starts"},
      {{{3, 4, {}}}, "a range lies beyond the document's 3 blocks"},
      {{{1, 2, {}}, {0, 1, {}}}, "ranges must be in document order without overlapping"},
      {{{0, 2, {}}, {1, 3, {}}}, "ranges must be in document order without overlapping"},
      {{{0, 1, {json("text")}}}, "each block must be an object"},
      {{{0, 3, {}}}, "a document keeps at least one block"},
      {{{0, 1, {}}, {1, 3, {}}}, "a document keeps at least one block"},
  };
  for (const auto& [changes, why] : cases) EXPECT_EQ(BlockDocument::whyInvalid(changes, 3), why);
  // Removing all three blocks is allowed here because one is put back, so the document is not left
  // empty.
  EXPECT_FALSE(BlockDocument::whyInvalid({{0, 3, {line("x")}}}, 3));
  EXPECT_FALSE(BlockDocument::whyInvalid({{1, 1, {}}, {1, 2, {line("x")}}}, 3)) << "an empty range touching the next";
}

// A task renamed while the document was open: a whole save writes its
// current label into every mention, kept blocks included, and so does this.
TEST(BlockDocument, RelabelsNewBlocksAndKeptBlocksHoldingAMention) {
  const json kept = paragraph(json::array({text("see "), mention("t1", "Old")}));
  const json base = doc(json::array({line("a"), kept, line("c")}));
  const auto stored = BlockDocument::fromJson(base);
  ASSERT_TRUE(stored);
  std::vector<json> seen;
  // Stands in for the lookup of current labels: it gets an object whose content lists the
  // candidate blocks, and returns a copy with the same blocks in the same order. It looks for
  // mentions directly inside each block, which is enough for the paragraphs used here.
  const BlockDocument::Relabel relabel = [&](const json& candidates) -> std::optional<json> {
    seen.push_back(candidates);
    json copy = candidates;
    for (json& block : copy["content"]) {
      for (json& inline_ : block["content"]) {
        if (inline_["type"] == "taskMention") inline_["attrs"]["label"] = "New";
      }
    }
    return copy;
  };
  const json added = paragraph(json::array({mention("t1", "Old")}));
  // Replaces c, so a and the paragraph with the mention are kept. Block a holds no mention and
  // must not appear among the candidates.
  const BlockDocument next = stored->withReplaced({{2, 3, {added}}}, relabel);
  const json relabelledKept = paragraph(json::array({text("see "), mention("t1", "New")}));
  const json relabelledAdded = paragraph(json::array({mention("t1", "New")}));
  expectStoredAs(next, doc(json::array({line("a"), relabelledKept, relabelledAdded})));
  ASSERT_EQ(seen.size(), 1u) << "one pass over every candidate";
  EXPECT_EQ(seen[0]["content"], json::array({added, kept})) << "new blocks first, then kept ones with a mention";

  // No new block: the kept mention is still brought up to date.
  expectStoredAs(stored->withReplaced({{0, 1, {}}}, relabel), doc(json::array({relabelledKept, line("c")})));
  // No mention anywhere: not asked at all.
  const auto plain = BlockDocument::fromJson(doc(json::array({line("a"), line("b")})));
  ASSERT_TRUE(plain);
  // The two calls above have already recorded candidates, so the list is emptied before checking
  // that nothing is added.
  seen.clear();
  plain->withReplaced({{0, 1, {}}}, relabel);
  EXPECT_TRUE(seen.empty());
}

// A long script of random edits, each saved as its changed blocks on top of
// the last save, stores what saving the document whole each time stores.
TEST(BlockDocument, AScriptOfEditsStoresWhatWholeSavesStore) {
  // The seed is fixed and the engine's sequence is set by the C++ standard, so a failing step can
  // be repeated.
  std::mt19937 random(20261218);
  json whole = doc(json::array());
  for (int i = 0; i < 30; ++i) whole["content"].push_back(line("line " + std::to_string(i)));
  auto stored = BlockDocument::fromJson(whole);
  ASSERT_TRUE(stored);
  int made = 0;
  for (int step = 0; step < 150; ++step) {
    const std::size_t count = stored->blockCount();
    // Ranges run from 0 to count inclusive, so appending is covered too. The end is capped: with
    // 30 blocks, from 29 plus 2 gives 30, not 31.
    const std::size_t from = random() % (count + 1);
    const std::size_t to = std::min(count, from + random() % 3);
    std::vector<json> blocks(random() % 3);
    for (json& block : blocks) block = line("edit " + std::to_string(made++) + " ünïcode \"q\"");
    std::vector<BlockReplacement> changes = {{from, to, blocks}};
    // A step that would remove the last remaining block is skipped before either side changes, so
    // the JSON and the stored document stay in step.
    if (BlockDocument::whyInvalid(changes, count)) continue;
    whole = applied(whole, changes);
    // Each step builds on the previous result, so an error in the kept block positions would carry
    // into later steps and show there.
    stored = stored->withReplaced(changes, kNoRelabel);
    ASSERT_EQ(stored->text().str(), JsonText::fromJson(whole).str()) << "step " << step;
  }
  expectStoredAs(*stored, whole);
}

}  // namespace
}  // namespace veltra
