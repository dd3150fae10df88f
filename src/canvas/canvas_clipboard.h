#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/generate_id.h"

namespace veltra {

// The clipboard text of copied canvas nodes: a JSON object with
// `"__veltra": "canvas"`, `nodes` (each `id`, `type`, `position`, `style`
// holding the node's `width` and, when known, `height`, and `data`) and
// `edges` (each `id`, `source`, `target` only).

// Offset of pasted nodes from the copied ones, on both axes.
inline constexpr double kPasteOffset = 24;

// The clipboard text of `nodes` (stored canvas nodes, read as the board
// reads them) and of the `edges` whose both ends are among them. Non-array
// arguments count as empty.
std::string canvasClipboardText(const nlohmann::json& nodes, const nlohmann::json& edges);

// What pasting a clipboard text adds to the board.
struct CanvasPaste {
  nlohmann::json nodes = nlohmann::json::array();
  nlohmann::json edges = nlohmann::json::array();
};

// The nodes and edges a clipboard text pastes: every node with a fresh id
// from `makeId`, its position moved by kPasteOffset on both axes, no
// `parentId`, its size from its `style`, read as the board reads nodes; the
// edges whose both ends were pasted with fresh ids and the new ends (no
// handles, labels or styles). Nothing for a text that is not JSON, lacks the
// marker, has `nodes` or `edges` that are not arrays, or holds no node.
CanvasPaste pasteCanvasClipboard(std::string_view text, const IdGenerator& makeId);

}  // namespace veltra
