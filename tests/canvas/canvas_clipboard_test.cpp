// The clipboard text of copied nodes and what pasting it adds.
#include <gtest/gtest.h>

#include "canvas/canvas_clipboard.h"

namespace veltra {
namespace {

using nlohmann::json;

// Ids "id1", "id2", ... in the order asked for.
IdGenerator countingIds() {
  // The count sits behind a shared pointer, so copies of the generator continue one sequence. A
  // count captured by value would start again from the state of each copy and hand out the same
  // ids twice.
  auto next = std::make_shared<int>(0);
  return [next](std::size_t) { return "id" + std::to_string(++*next); };
}

// Note "a" has its own size and a parent, while "b" has neither. One fixture thus covers kept
// sizes, default sizes and the dropped parent.
const json kTwoConnectedNotes = json::parse(R"([
  {"id":"a","type":"note","position":{"x":10,"y":20},"width":180,"height":90,"parentId":"f",
   "data":{"text":"one","color":"#bbf7d0"}},
  {"id":"b","type":"note","position":{"x":300,"y":20},"data":{"text":"two","color":"#fde68a"}}
])");
// "e1" joins two copied notes and carries a handle, a label and a style, none of which reach the
// clipboard. "e2" ends at a node outside the copy and must vanish as a whole.
const json kEdges = json::parse(R"([
  {"id":"e1","source":"a","target":"b","sourceHandle":"right","label":"x","style":{"dashed":true}},
  {"id":"e2","source":"a","target":"elsewhere"}
])");

TEST(CanvasCopy, WritesTheMarkedTextWithSizesAsStyleAndOnlyTheEdgesAmongTheNodes) {
  // Comparing parsed JSON leaves key order and spacing free. Note "b" has no stored size, yet its
  // style must say 180 by 90.
  const json text = json::parse(canvasClipboardText(kTwoConnectedNotes, kEdges));
  EXPECT_EQ(text, json::parse(R"({
    "__veltra":"canvas",
    "nodes":[
      {"id":"a","type":"note","position":{"x":10,"y":20},"style":{"width":180,"height":90},
       "data":{"text":"one","color":"#bbf7d0"}},
      {"id":"b","type":"note","position":{"x":300,"y":20},"style":{"width":180,"height":90},
       "data":{"text":"two","color":"#fde68a"}}
    ],
    "edges":[{"id":"e1","source":"a","target":"b"}]
  })"));
}

TEST(CanvasPaste, ForeignOrBrokenTextPastesNothing) {
  // The cases go from text that is no JSON, through a wrong or absent marker, to marked text whose
  // nodes or edges are empty, absent, of the wrong type or hold no objects.
  const char* cases[] = {
      "",
      "plain words",
      "{\"__veltra\":\"canvas\",\"nodes\":[",
      R"({"__veltra":"board","nodes":[{"id":"a"}],"edges":[]})",
      R"({"nodes":[{"id":"a"}],"edges":[]})",
      R"({"__veltra":"canvas","nodes":[],"edges":[]})",
      R"({"__veltra":"canvas","nodes":{"id":"a"},"edges":[]})",
      R"({"__veltra":"canvas","nodes":[{"id":"a"}],"edges":{}})",
      R"({"__veltra":"canvas","nodes":[{"id":"a"}]})",
      R"({"__veltra":"canvas","nodes":[1,"x",null],"edges":[]})",
      R"(["__veltra","canvas"])",
  };
  for (const char* text : cases) {
    const CanvasPaste paste = pasteCanvasClipboard(text, countingIds());
    EXPECT_TRUE(paste.nodes.empty()) << text;
    EXPECT_TRUE(paste.edges.empty()) << text;
  }
}

TEST(CanvasPaste, FreshIdsShiftedNoParentAndEdgesRemapped) {
  const std::string text = canvasClipboardText(kTwoConnectedNotes, kEdges);
  // Ids are drawn for the nodes first and then for the edges, which gives id1 and id2, then id3.
  // Each position moves by 24 both ways, so (10, 20) becomes (34, 44).
  const CanvasPaste paste = pasteCanvasClipboard(text, countingIds());
  EXPECT_EQ(paste.nodes, json::parse(R"([
    {"id":"id1","type":"note","position":{"x":34,"y":44},"width":180,"height":90,
     "data":{"text":"one","color":"#bbf7d0"}},
    {"id":"id2","type":"note","position":{"x":324,"y":44},"width":180,"height":90,
     "data":{"text":"two","color":"#fde68a"}}
  ])"));
  EXPECT_EQ(paste.edges, json::parse(R"([{"id":"id3","source":"id1","target":"id2"}])"));
}

TEST(CanvasPaste, PastingTwiceGivesTwoPairsAtTheSameOffset) {
  const std::string text = canvasClipboardText(kTwoConnectedNotes, kEdges);
  // One generator serves all three pastes, so the second continues where the first stopped and no
  // id can repeat between them.
  const IdGenerator ids = countingIds();
  const CanvasPaste first = pasteCanvasClipboard(text, ids);
  const CanvasPaste second = pasteCanvasClipboard(text, ids);
  // The shift counts from the position in the text and not from an earlier paste, so both copies
  // of "a" land on (34, 44).
  EXPECT_EQ(first.nodes[0]["position"], second.nodes[0]["position"]);
  EXPECT_NE(first.nodes[0]["id"], second.nodes[0]["id"]);
  EXPECT_EQ(second.edges[0]["source"], second.nodes[0]["id"]);
  // Duplicating the pasted copy steps 24 further.
  const CanvasPaste stepped = pasteCanvasClipboard(canvasClipboardText(first.nodes, first.edges), ids);
  // The text now holds the shifted copy at (34, 44), and another 24 gives (58, 68).
  EXPECT_EQ(stepped.nodes[0]["position"], json({{"x", 58}, {"y", 68}}));
  EXPECT_EQ(stepped.edges.size(), 1u);
}

TEST(CanvasPaste, OddNodesAreReadAsTheBoardReadsThem) {
  const CanvasPaste paste = pasteCanvasClipboard(
      R"({"__veltra":"canvas","edges":[{"id":"e","source":"x","target":7}],
          "nodes":[{"id":"x","type":"gizmo","position":{"x":"no"},"style":{"width":0},"data":null,"parentId":"f"},
                   {"id":"f","type":"frame","position":{"x":1,"y":1},"style":"wide","data":{"title":"T"}}]})",
      countingIds());
  ASSERT_EQ(paste.nodes.size(), 2u);
  // Frames lead, as on the board.
  EXPECT_EQ(paste.nodes[0]["type"], "frame");
  EXPECT_EQ(paste.nodes[0]["width"], 320);
  // The note comes first in the text but gets id2, because ids are given after frames have moved
  // to the front. Its unreadable position counts as (0, 0) before the shift, its zero width gives
  // way to 180, and its parent is dropped even though that frame is pasted too.
  EXPECT_EQ(paste.nodes[1], json::parse(R"({"id":"id2","type":"note","position":{"x":24,"y":24},
    "width":180,"height":90,"data":{"text":"","color":"#fde68a"}})"));
  // No pasted node answers to the edge's target 7, so the edge goes.
  EXPECT_TRUE(paste.edges.empty());
}

}  // namespace
}  // namespace veltra
