#pragma once

#include <string>
#include <string_view>

#include "import_export/pdf_flow.h"

namespace veltra {

// A4 page and its margins, in points.
inline constexpr double kPdfPageWidth = 595.28;
inline constexpr double kPdfPageHeight = 841.89;
inline constexpr double kPdfMarginLeft = 40;
inline constexpr double kPdfMarginTop = 48;
inline constexpr double kPdfMarginBottom = 48;

// Fills A4 pages with the flow, top to bottom: a slice that does not fit
// starts a new page, or is cut there when it can be (a table band); margins
// are dropped at the top of a page; a table's header row is drawn again above
// its continuation. Returns the bytes of the PDF, titled `title`.
// Throws std::runtime_error when cairo cannot write it.
std::string writePdfPages(const PdfFlow& flow, std::string_view title);

}  // namespace veltra
