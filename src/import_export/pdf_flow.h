#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace veltra {

// A colour with components from 0 to 1.
struct PdfColor {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// The pale fill of table headers, callouts and code blocks.
inline constexpr PdfColor kPdfPanelFill{0xf1 / 255.0, 0xf5 / 255.0, 0xf9 / 255.0};

// A band filled behind a slice over its whole height (a callout's or a code
// block's background), `x` relative to the slice's left edge.
struct PdfFill {
  double x = 0;
  double width = 0;
  PdfColor color;
};

// The unit the pages are filled with: one line of text, a picture, a rule, a
// margin, a band of table rows. Slices are stacked top to bottom; a page ends
// between two slices, or inside a slice that can split (a table band).
struct PdfSlice {
  double height = 0;
  // Distance from the top to the first baseline (for list markers), 0 for none.
  double baseline = 0;
  // A plain margin, dropped at the top of a page.
  bool margin = false;
  std::vector<PdfFill> fills;
  // Draws the content with the slice's top-left corner at (x, y); empty for none.
  std::function<void(cairo_t* cr, double x, double y)> draw;
  // Cuts the slice at `height`: the part that fits and the rest. Empty when
  // the slice cannot be cut.
  std::function<std::pair<PdfSlice, PdfSlice>(double height)> split;
  // A table's header row, drawn again above this slice when it starts a page.
  std::shared_ptr<const PdfSlice> repeatedHeader;
};

using PdfFlow = std::vector<PdfSlice>;

// A plain margin of `height` points.
PdfSlice marginSlice(double height);
// The flow moved `dx` points to the right.
PdfFlow shiftedFlow(PdfFlow flow, double dx);
PdfSlice shiftedSlice(PdfSlice slice, double dx);
// Every slice gets `fill` behind what it already fills.
void fillBehind(PdfFlow& flow, const PdfFill& fill);
// Appends `tail` to `flow`.
void append(PdfFlow& flow, PdfFlow tail);
double flowHeight(const PdfFlow& flow);
// The flow without the margins at its end.
void trimTrailingMargins(PdfFlow& flow);
// Draws the slice's fills, then its content.
void drawSlice(cairo_t* cr, const PdfSlice& slice, double x, double y);

}  // namespace veltra
