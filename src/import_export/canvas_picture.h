#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// The exported pictures of a board: the PNG the page captured, checked, and
// the one-page PDF made around it.

// Largest PDF page side in points (the PDF format's own limit).
inline constexpr double kMaxPdfPageSide = 14'400;

// The PNG's bytes from a data URL holding one (checked by its bytes, within
// the size of stored pictures and 40 megapixels), else nullopt.
std::optional<std::string> captureBytes(std::string_view pngDataUrl);

// A one-page PDF of `width` × `height` points, no margins, holding the PNG
// (`png`, as captureBytes gives it) drawn over white and scaled to exactly
// the page. Nullopt when the PNG cannot be decoded or the page size is not
// within 1 … kMaxPdfPageSide.
std::optional<std::string> canvasPdf(std::string_view png, double width, double height);

// The file name of an export: the project's name (characters a file name
// cannot hold, \ / : * ? " < > | and control characters, as "_"; trimmed)
// or "canvas" when empty, then `extension` (".png", ".pdf").
std::string canvasFileName(std::string_view projectName, std::string_view extension);

}  // namespace veltra
