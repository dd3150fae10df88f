/*
 * Provides the operations on slices that the layout code combines: making margins, shifting,
 * filling, joining and drawing. Shifting and filling wrap a slice's callbacks instead of redoing
 * its layout, and they carry over to the pieces of a split and to the repeated header.
 */
#include "import_export/pdf_flow.h"

#include <cairo.h>

namespace veltra {

PdfSlice marginSlice(double height) {
  PdfSlice slice;
  slice.height = height;
  slice.margin = true;
  return slice;
}

PdfSlice shiftedSlice(PdfSlice slice, double dx) {
  // Avoids a needless layer of callbacks.
  if (dx == 0) return slice;
  for (PdfFill& fill : slice.fills) fill.x += dx;
  if (slice.draw) {
    // Each shift wraps the one before, so nested indents add up.
    slice.draw = [draw = std::move(slice.draw), dx](cairo_t* cr, double x, double y) { draw(cr, x + dx, y); };
  }
  if (slice.split) {
    // The original split builds its pieces unshifted, so both are shifted here, which also keeps
    // them splittable.
    slice.split = [split = std::move(slice.split), dx](double height) {
      auto [first, rest] = split(height);
      return std::pair{shiftedSlice(std::move(first), dx), shiftedSlice(std::move(rest), dx)};
    };
  }
  if (slice.repeatedHeader) {
    // The header is const and may be shared, so a shifted copy replaces the pointer.
    slice.repeatedHeader = std::make_shared<const PdfSlice>(shiftedSlice(*slice.repeatedHeader, dx));
  }
  return slice;
}

PdfFlow shiftedFlow(PdfFlow flow, double dx) {
  for (PdfSlice& slice : flow) slice = shiftedSlice(std::move(slice), dx);
  return flow;
}

namespace {

// The new fill goes to the front because drawSlice paints in order, which puts a callout's
// background below fills already there.
PdfSlice filledSlice(PdfSlice slice, const PdfFill& fill) {
  // A filled margin is still only space: a page may drop it at its top.
  slice.fills.insert(slice.fills.begin(), fill);
  if (slice.split) {
    slice.split = [split = std::move(slice.split), fill](double height) {
      auto [first, rest] = split(height);
      return std::pair{filledSlice(std::move(first), fill), filledSlice(std::move(rest), fill)};
    };
  }
  if (slice.repeatedHeader) {
    slice.repeatedHeader = std::make_shared<const PdfSlice>(filledSlice(*slice.repeatedHeader, fill));
  }
  return slice;
}

}  // namespace

void fillBehind(PdfFlow& flow, const PdfFill& fill) {
  for (PdfSlice& slice : flow) slice = filledSlice(std::move(slice), fill);
}

void append(PdfFlow& flow, PdfFlow tail) {
  flow.insert(flow.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
}

double flowHeight(const PdfFlow& flow) {
  double height = 0;
  for (const PdfSlice& slice : flow) height += slice.height;
  return height;
}

// Stops at the first slice that is not a margin, so spacing inside the flow stays.
void trimTrailingMargins(PdfFlow& flow) {
  while (!flow.empty() && flow.back().margin) flow.pop_back();
}

void drawSlice(cairo_t* cr, const PdfSlice& slice, double x, double y) {
  for (const PdfFill& fill : slice.fills) {
    cairo_set_source_rgb(cr, fill.color.red, fill.color.green, fill.color.blue);
    // A hair of overlap so that stacked fills show no seams.
    cairo_rectangle(cr, x + fill.x, y - 0.05, fill.width, slice.height + 0.1);
    cairo_fill(cr);
  }
  if (slice.draw) slice.draw(cr, x, y);
}

}  // namespace veltra
