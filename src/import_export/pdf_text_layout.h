#pragma once

#include <memory>
#include <string>
#include <vector>

#include "import_export/pdf_flow.h"
#include "import_export/pdf_inline.h"

typedef struct _PangoContext PangoContext;

namespace veltra {

inline constexpr PdfColor kPdfTextColor{0x1e / 255.0, 0x29 / 255.0, 0x3b / 255.0};

// The look a block gives all of its text.
struct PdfTextStyle {
  double size = 11;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  PdfColor color = kPdfTextColor;
};

// Text laid out with pango in the Roboto family, one slice per line, so a
// paragraph breaks across pages between its lines. Links become PDF links.
// Not thread-safe: one per rendering.
class PdfTextLayout {
 public:
  PdfTextLayout();
  ~PdfTextLayout();
  PdfTextLayout(const PdfTextLayout&) = delete;
  PdfTextLayout& operator=(const PdfTextLayout&) = delete;

  // The runs wrapped to `width` points, line height 1.3; an empty text is one
  // empty line.
  PdfFlow lines(const std::vector<PdfRun>& runs, const PdfTextStyle& style, double width) const;
  // The width of a single-line text in points.
  double textWidth(const std::string& text, const PdfTextStyle& style) const;

 private:
  struct ContextDeleter {
    void operator()(PangoContext* context) const;
  };
  std::unique_ptr<PangoContext, ContextDeleter> context_;
};

// A colour as the document stores it ("#rrggbb", "#rgb", a colour name), or
// nothing for one the PDF cannot show.
std::optional<PdfColor> parsePdfColor(const std::string& text);

}  // namespace veltra
