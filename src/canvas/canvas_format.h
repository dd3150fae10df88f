#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "core/json_text.h"

namespace veltra {

// The stored canvas format of a canvas project: `nodes`, `edges`, `viewport`
// and the optional `settings`. The board reads it through readCanvas and the
// store keeps what writeCanvas makes of the board.

inline constexpr const char* kNoteColor = "#fde68a";
inline constexpr const char* kFrameColor = "#64748b";

// The canvas a new canvas project starts with: no nodes, no edges, the
// viewport at (0, 0) zoom 1, no settings.
nlohmann::json emptyCanvas();

// The canvas as the board shows it: frames first (each group keeping its
// stored order); every node with a string id, one of the five types (any
// other read as a note keeping a string `text` and colour `color`), a
// numeric position, its stored positive size or its type's default size,
// a `parentId` only when it names a frame of the canvas, and its type's
// data with defaults; edges with string ends, valid handles, a non-empty
// label and a style holding only what it may; a positive-zoom viewport;
// settings completed with their defaults when present. Pure; never throws.
// `stored` must be an object (anything else reads as emptyCanvas()).
nlohmann::json readCanvas(const nlohmann::json& stored);

// The canvas as the store keeps it, from the board's canvas: the same
// normalisation as readCanvas, except that sizes are written only when
// positive (no default sizes are added). Pure; never throws; `board` must
// be an object.
nlohmann::json writeCanvas(const nlohmann::json& board);

// What a project's stored canvas reads as.
struct CanvasReading {
  nlohmann::json canvas;
  // The stored text is not a canvas object (not JSON, or another JSON
  // value): `canvas` is the empty canvas and the text must stay untouched
  // until the user changes the board.
  bool damaged = false;
};

// Reads a project's `canvas` field: missing (or JSON null) is the empty
// canvas, not damaged.
CanvasReading readStoredCanvas(const std::optional<JsonText>& stored);

}  // namespace veltra
