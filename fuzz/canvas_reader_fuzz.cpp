// Stored canvas text (any bytes) -> the board's canvas, written back; and the
// same text pasted as clipboard text. Reading never throws, and its result is
// a fixed point of writing: what the board shows is what gets stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "canvas/canvas_clipboard.h"
#include "canvas/canvas_format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltra;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CanvasReading reading = readStoredCanvas(JsonText(text));
  const nlohmann::json& canvas = reading.canvas;
  fuzz::check(canvas["nodes"].is_array() && canvas["edges"].is_array() && canvas["viewport"].is_object(),
              "a read canvas lacks its lists", canvas.dump());
  bool framesDone = false;
  for (const nlohmann::json& node : canvas["nodes"]) {
    fuzz::check(node["id"].is_string() && node["data"].is_object(), "a read node lacks its id or data", node.dump());
    const bool frame = node["type"] == "frame";
    fuzz::check(!(frame && framesDone), "a frame follows other nodes", canvas.dump());
    framesDone = framesDone || !frame;
  }
  const nlohmann::json written = writeCanvas(canvas);
  fuzz::check(writeCanvas(written) == written, "writing is not stable", written.dump());
  fuzz::check(readCanvas(written) == canvas, "a written canvas reads differently", written.dump());

  int next = 0;
  const CanvasPaste paste = pasteCanvasClipboard(text, [&next](std::size_t) { return "p" + std::to_string(++next); });
  for (const nlohmann::json& node : paste.nodes) fuzz::check(!node.contains("parentId"), "a pasted node kept its frame");
  if (paste.nodes.empty()) fuzz::check(paste.edges.empty(), "edges pasted without nodes");
  return 0;
}
