// The canvas ops over the channel: reading (damaged canvases left alone),
// writing rules, arranging, the clipboard, cards and the exports.
#include <cairo.h>

#include <fstream>
#include <regex>

#include "core/base64.h"
#include "op_client_fixture.h"
#include "pdf_tools.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

// Cairo hands over the PNG in pieces, so each call appends to the string behind `closure`. A
// status other than success would make cairo stop writing.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Nothing is drawn on the surface, as the tests need a valid PNG of a known pixel size and not a
// particular picture. The surface is released only after the whole stream has been written to
// `png`.
std::string pngDataUrl(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return "data:image/png;base64," + encodeBase64(png);
}

// Reads in binary so the bytes arrive unaltered. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CanvasOpsTest : public OpClientTest {
 protected:
  // Each test starts from its own canvas project. The name matters, since the export tests expect
  // file names built from "Plan".
  CanvasOpsTest() { projectId_ = ok("addProject", {{"name", "Plan"}, {"kind", "canvas"}}).get<std::string>(); }

  // Returns a copy of the stored text, so the caller can compare it after the engine has moved on.
  // The project must still exist, because the lookup is dereferenced unchecked.
  std::optional<JsonText> storedCanvas() {
    return engine_.onEngine([&] { return engine_.store().state().findProject(projectId_)->canvas; });
  }

  std::string projectId_;
};

TEST_F(CanvasOpsTest, ADamagedCanvasReadsEmptyAndStaysStoredUntilTheBoardIsWritten) {
  // The broken text goes straight into the store, since the op of the same name takes a canvas
  // object and could not plant it.
  engine_.onEngine([&] {
    engine_.store().updateProjectCanvas(projectId_, JsonText("{\"nodes\": [ broken"));
    return 0;
  });
  // Reading reports the damage and shows an empty board, but the stored text must stay as it was,
  // so a mere look never destroys what might still be recovered.
  const json read = ok("canvas.read", {{"projectId", projectId_}});
  EXPECT_EQ(read["damaged"], true);
  EXPECT_TRUE(read["canvas"]["nodes"].empty());
  EXPECT_EQ(storedCanvas()->str(), "{\"nodes\": [ broken");

  ok("updateProjectCanvas", {{"projectId", projectId_},
                             {"canvas", {{"nodes", {{{"id", "n"}, {"type", "mystery"}, {"selected", true}}}},
                                         {"edges", json::array()}}}});
  // The write replaces the damaged text and normalises the node: the unknown type becomes "note",
  // the missing position becomes 0,0, `data` gets its defaults, and the view's `selected` flag is
  // dropped.
  const json stored = storedCanvas()->parse();
  EXPECT_EQ(stored["nodes"], json::parse(R"([{"id":"n","type":"note","position":{"x":0,"y":0},
                                              "data":{"text":"","color":"#fde68a"}}])"));
  EXPECT_EQ(ok("canvas.read", {{"projectId", projectId_}})["damaged"], false);
}

TEST_F(CanvasOpsTest, BadArgumentsAreRefusedAndChangeNothing) {
  const std::optional<JsonText> before = storedCanvas();
  const std::string png = pngDataUrl(4, 4);
  json tooMany = json::array();
  // The loop includes 2,000 itself, so it builds 2,001 nodes, one more than the op accepts.
  for (int i = 0; i <= 2'000; ++i) tooMany.push_back({{"id", std::to_string(i)}});
  struct Case {
    const char* op;
    json args;
    const char* error;
  };
  // `error` is only a fragment that the refusal must contain, usually the name of the argument at
  // fault. A new row should have one thing wrong, or it no longer shows which rule refused it.
  const Case cases[] = {
      {"canvas.read", {{"projectId", "nope"}}, "unknown project"},
      {"updateProjectCanvas", {{"projectId", projectId_}, {"canvas", "text"}}, "canvas"},
      {"canvas.align", {{"nodes", json::array()}, {"mode", "middle"}}, "mode"},
      {"canvas.align", {{"nodes", {{{"id", "a"}, {"x", "1"}, {"y", 0}}}}, {"mode", "left"}}, "x must be a number"},
      {"canvas.distribute", {{"nodes", {1, 2, 3}}, {"axis", "horizontal"}}, "nodes"},
      {"canvas.distribute", {{"nodes", json::array()}, {"axis", "z"}}, "axis"},
      {"canvas.tidyUp", {{"nodes", {{{"id", 5}}}}, {"edges", json::array()}}, "id must be a string"},
      {"canvas.tidyUp", {{"nodes", json::array()}, {"edges", {{{"source", "a"}}}}}, "target"},
      {"canvas.tidyUp", {{"nodes", tooMany}, {"edges", json::array()}}, "at most 2000 nodes"},
      {"canvas.copy", {{"nodes", "all"}, {"edges", json::array()}}, "nodes"},
      {"canvas.paste", {{"text", 5}}, "text"},
      {"query.canvasCards", {{"projectId", projectId_}, {"taskIds", {1}}, {"projectIds", json::array()}, {"frames", json::object()}}, "taskIds"},
      {"query.canvasCards", {{"projectId", projectId_}, {"taskIds", json::array()}, {"projectIds", json::array()}, {"frames", {{"f", 1}}}}, "frames"},
      {"canvas.exportPng", {{"projectId", projectId_}, {"png", "data:image/gif;base64,R0lGODlh"}}, "not a PNG"},
      {"canvas.exportPdf", {{"projectId", projectId_}, {"png", png}, {"width", 0}, {"height", 10}}, "width"},
      {"canvas.exportPdf", {{"projectId", projectId_}, {"png", png}, {"width", 10}, {"height", "tall"}}, "height"},
      {"canvas.exportPdf", {{"projectId", projectId_}, {"png", "data:text/plain;base64,aGk="}, {"width", 10}, {"height", 10}}, "not a PNG"},
      {"canvas.savePng", {{"projectId", projectId_}, {"png", png}}, "no save dialog"},
  };
  // The last case has valid arguments and is refused only because no dialog is present, so this
  // must be set before the loop runs.
  engine_.onEngine([&] {
    engine_.dialogs().present = false;
    return 0;
  });
  for (const Case& c : cases) {
    const std::string error = refusal(c.op, c.args);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.op << ": " << error;
  }
  // One comparison after all the cases is enough, as a change made by any of them would still show
  // here.
  EXPECT_EQ(storedCanvas(), before);
}

TEST_F(CanvasOpsTest, ArrangingAndTheClipboardAnswerPositionsAndNodes) {
  // The right edges are 0 + 100 = 100 and 50 + 20 = 70. The furthest one wins, so "a" stays and
  // "b" moves to x = 100 - 20 = 80, while both keep their y.
  const json aligned = ok("canvas.align", {{"mode", "right"},
                                           {"nodes", {{{"id", "a"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 10}},
                                                      {{"id", "b"}, {"x", 50}, {"y", 40}, {"width", 20}, {"height", 10}}}}});
  EXPECT_EQ(aligned["positions"], json::parse(R"({"a":{"x":0,"y":0},"b":{"x":80,"y":40}})"));
  // No nodes is a valid request that answers an empty object, not an error.
  EXPECT_EQ(ok("canvas.distribute", {{"axis", "vertical"}, {"nodes", json::array()}})["positions"], json::object());

  // Node "a" is sent without a size, which the op must accept. The edge runs from "a" to "b", so
  // "b" has to land at least 159 below "a".
  const json tidy = ok("canvas.tidyUp", {{"nodes", {{{"id", "a"}}, {{"id", "b"}, {"width", 100}, {"height", 40}}}},
                                         {"edges", {{{"source", "a"}, {"target", "b"}}}}});
  ASSERT_EQ(tidy["positions"].size(), 2u);
  EXPECT_GE(tidy["positions"]["b"]["y"].get<double>() - tidy["positions"]["a"]["y"].get<double>(), 90 + 69);

  const json copied = ok("canvas.copy", {{"nodes", {{{"id", "a"}, {"type", "note"}, {"position", {{"x", 1}, {"y", 2}}}}}},
                                         {"edges", json::array()}});
  // The copied nodes travel as plain text, so the paste depends on nothing but that string.
  const json pasted = ok("canvas.paste", {{"text", copied["text"]}});
  ASSERT_EQ(pasted["nodes"].size(), 1u);
  // A pasted node gets a fresh id of 21 characters, so it cannot clash with its original, and is
  // shifted by 24 on both axes: 1,2 becomes 25,26.
  EXPECT_NE(pasted["nodes"][0]["id"], "a");
  EXPECT_EQ(pasted["nodes"][0]["id"].get<std::string>().size(), 21u);
  EXPECT_EQ(pasted["nodes"][0]["position"], json({{"x", 25}, {"y", 26}}));
  // The clipboard may hold text from elsewhere, so text that is not a copied canvas pastes as
  // nothing and is not refused.
  EXPECT_EQ(ok("canvas.paste", {{"text", "hello"}}), json({{"nodes", json::array()}, {"edges", json::array()}}));
}

TEST_F(CanvasOpsTest, CardsCarryTheViewsDueLabels) {
  // The task belongs to another project than the canvas, so the card has to be found by task id
  // alone.
  const std::string taskId = engine_.onEngine([&] {
    const std::string project = engine_.store().addProject("Tasks", ProjectKind::Text);
    return engine_.store().addTask(project, "task-1", "Write", "mark-1");
  });
  const json cards = ok("query.canvasCards", {{"projectId", projectId_}, {"taskIds", {taskId}}, {"projectIds", json::array()},
                                              {"frames", json::object()}});
  EXPECT_EQ(cards["tasks"][taskId]["exists"], true);
  EXPECT_EQ(cards["tasks"][taskId]["text"], "Write");
  // The task was given no due date, and that shows as null, not as an empty label.
  EXPECT_EQ(cards["tasks"][taskId]["dueLabel"], nullptr);
}

TEST_F(CanvasOpsTest, ExportsAreNamedAfterTheProjectAndSavedThroughTheDialog) {
  const std::string png = pngDataUrl(20, 10);
  const json pngFile = ok("canvas.exportPng", {{"projectId", projectId_}, {"png", png}});
  EXPECT_EQ(pngFile["fileName"], "Plan.png");
  // The answer carries bare base64 without the data URL prefix. With the prefix put back it equals
  // the input, so the image passes through unchanged.
  EXPECT_EQ("data:image/png;base64," + pngFile["data"].get<std::string>(), png);

  // The page size comes from `width` and `height`, not from the picture: 20 x 10 pixels end up on
  // a page of 10 x 5 points.
  const json pdfFile = ok("canvas.exportPdf", {{"projectId", projectId_}, {"png", png}, {"width", 10}, {"height", 5}});
  EXPECT_EQ(pdfFile["fileName"], "Plan.pdf");
  const auto pdf = decodeBase64(pdfFile["data"].get<std::string>());
  ASSERT_TRUE(pdf);
  // The page size is checked only where the PDF tools are installed; elsewhere the rest of the
  // test still runs.
  if (PdfTools::available()) {
    EXPECT_TRUE(std::regex_search(PdfTools(*pdf).info(), std::regex(R"(Page size:\s+10 x 5 pts)")));
  }

  TempDirectory directory;
  const auto target = directory.path() / "board.pdf";
  // Scripts the path the dialog will answer with, so it has to be set before the save op.
  engine_.onEngine([&] {
    engine_.dialogs().answer = target;
    return 0;
  });
  const json saved = ok("canvas.savePdf", {{"projectId", projectId_}, {"png", png}, {"width", 10}, {"height", 5}});
  EXPECT_EQ(saved["saved"], true);
  EXPECT_EQ(fileText(target).substr(0, 5), "%PDF-");
  const auto shown = engine_.onEngine([&] { return engine_.dialogs().shown; });
  // One dialog in total also shows that the two exports above opened none. The assertion guards
  // the index below.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].suggestedName, "Plan.pdf");

  // An empty answer stands for a cancelled dialog. The op still succeeds and reports `saved` as
  // false.
  engine_.onEngine([&] {
    engine_.dialogs().answer.reset();
    return 0;
  });
  EXPECT_EQ(ok("canvas.savePng", {{"projectId", projectId_}, {"png", png}})["saved"], false);

  // A name holding characters a file name cannot (unit tests cover the rest).
  ok("renameProject", {{"projectId", projectId_}, {"name", "Q1/Q2 plan"}});
  // The slash becomes an underscore and the space stays. The name is looked up at export time, so
  // the rename takes effect at once.
  EXPECT_EQ(ok("canvas.exportPng", {{"projectId", projectId_}, {"png", png}})["fileName"], "Q1_Q2 plan.png");
}

}  // namespace
}  // namespace veltra::testing
