// Reading stored canvases into the board and writing the board back.
#include <gtest/gtest.h>

#include "canvas/canvas_format.h"

namespace veltra {
namespace {

using nlohmann::json;

// Wraps nodes and edges in a canvas with the default viewport, so that a case spells out only the
// part it is about.
json canvasOf(json nodes, json edges = json::array()) {
  return {{"nodes", std::move(nodes)}, {"edges", std::move(edges)}, {"viewport", {{"x", 0}, {"y", 0}, {"zoom", 1}}}};
}

// Each case stores a single node and gives the whole node expected back, so a member that is
// wrongly kept fails the comparison just like one that is missing.
TEST(CanvasReading, OddStoredNodesReadAsTheBoardShowsThem) {
  struct Case {
    const char* what;
    json stored;
    json expected;
  };
  // The defaults differ by type: a note gets 180 by 90 and a frame 320 by 220, while cards (240)
  // and images (220) get a width alone. A card therefore shows a height only when one was stored,
  // as the project card with 70 does.
  const Case cases[] = {
      {"a note with every field",
       {{"id", "a"}, {"type", "note"}, {"position", {{"x", 10}, {"y", 20}}}, {"width", 200}, {"height", 100},
        {"data", {{"text", "hi"}, {"color", "#bbf7d0"}}}},
       {{"id", "a"}, {"type", "note"}, {"position", {{"x", 10}, {"y", 20}}}, {"width", 200}, {"height", 100},
        {"data", {{"text", "hi"}, {"color", "#bbf7d0"}}}}},
      {"missing fields take the defaults",
       {{"type", "note"}},
       {{"id", ""}, {"type", "note"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 180}, {"height", 90},
        {"data", {{"text", ""}, {"color", "#fde68a"}}}}},
      {"an unknown type reads as a note keeping its text and colour",
       {{"id", "u"}, {"type", "sticker"}, {"position", {{"x", 5}, {"y", 6}}},
        {"data", {{"text", "keep"}, {"color", "#bfdbfe"}, {"emoji", "x"}}}},
       {{"id", "u"}, {"type", "note"}, {"position", {{"x", 5}, {"y", 6}}}, {"width", 180}, {"height", 90},
        {"data", {{"text", "keep"}, {"color", "#bfdbfe"}}}}},
      {"an unknown type without data is an empty yellow note",
       {{"id", "u"}, {"type", 7}},
       {{"id", "u"}, {"type", "note"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 180}, {"height", 90},
        {"data", {{"text", ""}, {"color", "#fde68a"}}}}},
      {"non-string ids: numbers as their text, others empty",
       {{"id", 42}, {"type", "taskCard"}, {"data", {{"taskId", json::array()}, {"projectId", 7}}}},
       {{"id", "42"}, {"type", "taskCard"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 240},
        {"data", {{"taskId", ""}, {"projectId", "7"}}}}},
      {"a project card keeps its stored height",
       {{"id", "p"}, {"type", "projectCard"}, {"height", 70}, {"data", {{"projectId", "P"}}}},
       {{"id", "p"}, {"type", "projectCard"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 240}, {"height", 70},
        {"data", {{"projectId", "P"}}}}},
      {"a frame with an empty colour gets the default; sizes of zero are unknown",
       {{"id", "f"}, {"type", "frame"}, {"width", 0}, {"data", {{"title", 3}, {"color", ""}}}},
       {{"id", "f"}, {"type", "frame"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 320}, {"height", 220},
        {"data", {{"title", ""}, {"color", "#64748b"}}}}},
      {"an image with a non-string ref and a colour that is not one",
       {{"id", "i"}, {"type", "image"}, {"data", {{"ref", false}}}},
       {{"id", "i"}, {"type", "image"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 220}, {"data", {{"ref", ""}}}}},
      {"a note colour that is not a CSS colour is the default",
       {{"id", "n"}, {"type", "note"}, {"position", {{"x", "1"}, {"y", nullptr}}},
        {"data", {{"text", 5}, {"color", "red; background: url(x)"}}}},
       {{"id", "n"}, {"type", "note"}, {"position", {{"x", 0}, {"y", 0}}}, {"width", 180}, {"height", 90},
        {"data", {{"text", ""}, {"color", "#fde68a"}}}}},
  };
  for (const Case& c : cases) {
    const json read = readCanvas(canvasOf(json::array({c.stored})));
    // Stops the test here on a wrong count, since the next line indexes the first node of a const
    // value, where a missing element must not be touched.
    ASSERT_EQ(read["nodes"].size(), 1u) << c.what;
    EXPECT_EQ(read["nodes"][0], c.expected) << c.what;
  }
}

TEST(CanvasReading, FramesComeFirstKeepingTheOrderWithinEachGroup) {
  // The frames are mixed in among the others, and "c1" comes before its parent "f2". A reader that
  // looked for parents only among the nodes already seen would lose this link.
  const json stored = canvasOf({{{"id", "n1"}, {"type", "note"}},
                                {{"id", "f1"}, {"type", "frame"}},
                                {{"id", "c1"}, {"type", "note"}, {"parentId", "f2"}},
                                {{"id", "f2"}, {"type", "frame"}},
                                {{"id", "n2"}, {"type", "image"}}});
  // Reading and writing must both sort, so the same unsorted input goes through each. Stored as
  // n1, f1, c1, f2, n2, it has to come out as f1, f2, n1, c1, n2.
  for (const json& canvas : {readCanvas(stored), writeCanvas(stored)}) {
    std::vector<std::string> order;
    for (const json& node : canvas["nodes"]) order.push_back(node["id"]);
    EXPECT_EQ(order, (std::vector<std::string>{"f1", "f2", "n1", "c1", "n2"}));
    // Index 3 is "c1" after the sorting; it stood at index 2 in the input.
    EXPECT_EQ(canvas["nodes"][3]["parentId"], "f2");
  }
}

// A parent id survives only if it is a string naming a frame in the same canvas. The children here
// have no type, so they read as notes.
TEST(CanvasReading, AParentMustBeAFrameOfTheCanvas) {
  struct Case {
    const char* what;
    json nodes;
    bool kept;
  };
  const Case cases[] = {
      {"a frame of the canvas", {{{"id", "f"}, {"type", "frame"}}, {{"id", "c"}, {"parentId", "f"}}}, true},
      {"no such node", {{{"id", "c"}, {"parentId", "gone"}}}, false},
      {"a note is not a frame", {{{"id", "n"}, {"type", "note"}}, {{"id", "c"}, {"parentId", "n"}}}, false},
      {"not a string", {{{"id", "f"}, {"type", "frame"}}, {{"id", "c"}, {"parentId", json::array({"f"})}}}, false},
  };
  for (const Case& c : cases) {
    const json canvas = readCanvas(canvasOf(c.nodes));
    // The child is stored last and is not a frame, so moving frames to the front leaves it at the
    // end.
    const json& child = canvas["nodes"].back();
    EXPECT_EQ(child.contains("parentId"), c.kept) << c.what;
  }
  // A frame never has a parent.
  const json frames = readCanvas(canvasOf({{{"id", "a"}, {"type", "frame"}}, {{"id", "b"}, {"type", "frame"}, {"parentId", "a"}}}));
  // Both nodes are frames and keep their order, so index 1 is "b". Its parent "a" would satisfy
  // the rule for other nodes, but "b" loses it because it is a frame itself.
  EXPECT_FALSE(frames["nodes"][1].contains("parentId"));
}

// The canvases here hold no nodes at all, yet their edges stay. Reading and writing do not check
// that an edge's ends exist, unlike copying and pasting.
TEST(CanvasReading, EdgesKeepOnlyWhatTheFormatHolds) {
  struct Case {
    const char* what;
    json stored;
    json expected;
  };
  // Optional members are left out when they say nothing, not written with a default. A style of
  // empty colour, false dash, unknown type "zigzag" and foreign "width" has nothing left, so the
  // style itself disappears too. Ids and ends are required and always present: the number 3
  // becomes "3" and null becomes an empty string.
  const Case cases[] = {
      {"a plain edge", {{"id", "e"}, {"source", "a"}, {"target", "b"}},
       {{"id", "e"}, {"source", "a"}, {"target", "b"}}},
      {"handles, label and a full style",
       {{"id", "e"}, {"source", "a"}, {"target", "b"}, {"sourceHandle", "right"}, {"targetHandle", "left"},
        {"label", "goes to"}, {"style", {{"color", "#ff0000"}, {"dashed", true}, {"type", "bezier"}}}},
       {{"id", "e"}, {"source", "a"}, {"target", "b"}, {"sourceHandle", "right"}, {"targetHandle", "left"},
        {"label", "goes to"}, {"style", {{"color", "#ff0000"}, {"dashed", true}, {"type", "bezier"}}}}},
      {"a style holding only the stepped type is kept",
       {{"id", "e"}, {"source", "a"}, {"target", "b"}, {"style", {{"type", "smoothstep"}}}},
       {{"id", "e"}, {"source", "a"}, {"target", "b"}, {"style", {{"type", "smoothstep"}}}}},
      {"empty label and empty style members are left out",
       {{"id", "e"}, {"source", "a"}, {"target", "b"}, {"label", ""},
        {"style", {{"color", ""}, {"dashed", false}, {"type", "zigzag"}, {"width", 3}}}},
       {{"id", "e"}, {"source", "a"}, {"target", "b"}}},
      {"unknown handles and non-string ends",
       {{"id", 3}, {"source", 1}, {"target", nullptr}, {"sourceHandle", "middle"}, {"label", 4}},
       {{"id", "3"}, {"source", "1"}, {"target", ""}}},
  };
  for (const Case& c : cases) {
    // Both directions run on the same stored edge and must agree, so saving a board cannot keep a
    // member that loading would drop.
    for (const json& canvas : {readCanvas(canvasOf(json::array(), {c.stored})), writeCanvas(canvasOf(json::array(), {c.stored}))}) {
      ASSERT_EQ(canvas["edges"].size(), 1u) << c.what;
      EXPECT_EQ(canvas["edges"][0], c.expected) << c.what;
    }
  }
}

// The viewport is always filled in, but settings appear only if the canvas stored some. Once they
// are there, each missing or mistyped member takes its own default.
TEST(CanvasReading, ViewportAndSettingsGetTheirDefaults) {
  struct Case {
    const char* what;
    json stored;
    json viewport;
    json settings;  // null: none
  };
  // What an empty settings object becomes. There is no handle colour among the defaults, so an
  // absent or empty one stays out of the result.
  const json defaults = {{"showProgress", false},
                         {"background", {{"variant", "dots"}, {"color", ""}}},
                         {"edge", {{"color", ""}, {"width", "medium"}}}};
  // A zoom of zero is replaced by 1 without disturbing the rest: the viewport keeps its x of -5.5
  // and y of 3.
  const Case cases[] = {
      {"nothing stored", json::object(), {{"x", 0}, {"y", 0}, {"zoom", 1}}, nullptr},
      {"a viewport with a zero zoom", {{"viewport", {{"x", -5.5}, {"y", 3}, {"zoom", 0}}}},
       {{"x", -5.5}, {"y", 3}, {"zoom", 1}}, nullptr},
      {"empty settings", {{"settings", json::object()}}, {{"x", 0}, {"y", 0}, {"zoom", 1}}, defaults},
      {"full settings",
       {{"settings",
         {{"showProgress", true}, {"background", {{"variant", "lines"}, {"color", "#888888"}}},
          {"edge", {{"color", "#123456"}, {"width", "thick"}}}, {"handleColor", "#abcdef"}}}},
       {{"x", 0}, {"y", 0}, {"zoom", 1}},
       {{"showProgress", true}, {"background", {{"variant", "lines"}, {"color", "#888888"}}},
        {"edge", {{"color", "#123456"}, {"width", "thick"}}}, {"handleColor", "#abcdef"}}},
      {"settings of the wrong types", {{"settings", {{"showProgress", "yes"}, {"background", {{"variant", 2}}}, {"edge", 1}, {"handleColor", ""}}}},
       {{"x", 0}, {"y", 0}, {"zoom", 1}}, defaults},
  };
  for (const Case& c : cases) {
    // The stored value goes in without canvasOf, so nodes, edges and, in most cases, the viewport
    // are really absent.
    const json canvas = readCanvas(c.stored);
    EXPECT_EQ(canvas["viewport"], c.viewport) << c.what;
    EXPECT_EQ(canvas.contains("settings"), !c.settings.is_null()) << c.what;
    // Where null is expected there is no settings member to compare, and a const value must not be
    // indexed by a key it lacks.
    if (!c.settings.is_null()) {
      EXPECT_EQ(canvas["settings"], c.settings) << c.what;
    }
  }
}

TEST(CanvasWriting, SizesAreWrittenOnlyWhenKnownAndUnknownTypesAsNotes) {
  // The task card carries "selected" and "extra", which must not be saved. The other node has one
  // usable size and one negative, and the frame has data of the wrong types.
  const json board = canvasOf({{{"id", "t"}, {"type", "taskCard"}, {"position", {{"x", 1}, {"y", 2}}}, {"selected", true},
                                {"data", {{"taskId", "T"}, {"projectId", "P"}, {"extra", 1}}}},
                               {{"id", "m"}, {"type", "mystery"}, {"width", 150}, {"height", -3}, {"data", {{"text", "x"}}}},
                               {{"id", "f"}, {"type", "frame"}, {"data", {{"title", nullptr}, {"color", 12}}}}});
  const json written = writeCanvas(board);
  // Writing adds no default sizes, whereas reading does. The frame and the task card stay without
  // any, and the note keeps its width of 150 but loses the height of -3. Saving a default here
  // would turn an unknown size into a fixed one.
  EXPECT_EQ(written["nodes"], json::parse(R"([
    {"id":"f","type":"frame","position":{"x":0,"y":0},"data":{"title":"","color":"#64748b"}},
    {"id":"t","type":"taskCard","position":{"x":1,"y":2},"data":{"taskId":"T","projectId":"P"}},
    {"id":"m","type":"note","position":{"x":0,"y":0},"width":150,"data":{"text":"x","color":"#fde68a"}}
  ])"));
  EXPECT_FALSE(written.contains("settings"));
  // Written once, the canvas reads back and writes again the same.
  EXPECT_EQ(writeCanvas(written), written);
}

TEST(CanvasStorage, MissingIsEmptyAndDamagedIsEmptyAndMarked) {
  struct Case {
    const char* what;
    // An absent field and a stored JSON null are different inputs, but both mean a canvas that was
    // never filled.
    std::optional<JsonText> stored;
    // Set when the text does not parse or parses to something other than an object or null. An
    // object whose nodes or edges have the wrong type is not damaged; those lists just read as
    // empty.
    bool damaged;
    std::size_t nodes;
  };
  const Case cases[] = {
      {"no canvas field", std::nullopt, false, 0},
      {"JSON null", JsonText(), false, 0},
      {"not JSON", JsonText("{\"nodes\": [{\"id\": "), true, 0},
      {"an array", JsonText("[1, 2]"), true, 0},
      {"a string", JsonText("\"canvas\""), true, 0},
      {"a canvas", JsonText(R"({"nodes":[{"id":"a","type":"note"}],"edges":[]})"), false, 1},
      {"nodes that are not a list", JsonText(R"({"nodes":{"id":"a"},"edges":7})"), false, 0},
  };
  for (const Case& c : cases) {
    const CanvasReading reading = readStoredCanvas(c.stored);
    EXPECT_EQ(reading.damaged, c.damaged) << c.what;
    EXPECT_EQ(reading.canvas["nodes"].size(), c.nodes) << c.what;
    // Holds for damaged input as well, so a caller gets a complete empty canvas to show whatever
    // was stored.
    EXPECT_EQ(reading.canvas["viewport"], json({{"x", 0}, {"y", 0}, {"zoom", 1}})) << c.what;
  }
}

}  // namespace
}  // namespace veltra
