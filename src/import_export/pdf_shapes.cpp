/*
 * Draws the small fixed shapes of the PDF directly with cairo paths. Each public function saves
 * the graphics state first and restores it last, so its colours and line settings do not leak into
 * later drawing. Fill and stroke also use up the path, which lets the next shape start afresh.
 */
#include "import_export/pdf_shapes.h"

#include <cairo.h>

#include <numbers>

namespace veltra {

namespace {

// Cairo takes components from 0 to 1: 0x7c is 124 / 255, about 0.49.
constexpr double kViolet[] = {0x7c / 255.0, 0x3a / 255.0, 0xed / 255.0};

// Goes clockwise from the top right corner; cairo joins the arcs with straight edges and closing
// adds the top one. The radius must not exceed half the shorter side.
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
  const double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, quarter);
  cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

}  // namespace

void drawCheckBox(cairo_t* cr, double x, double y, bool checked) {
  cairo_save(cr);
  if (checked) {
    roundedRectangle(cr, x, y, 12, 12, 3);
    cairo_set_source_rgb(cr, kViolet[0], kViolet[1], kViolet[2]);
    cairo_fill(cr);
    cairo_move_to(cr, x + 2.8, y + 6.4);
    cairo_line_to(cr, x + 5, y + 8.8);
    cairo_line_to(cr, x + 9.2, y + 3.6);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    // The stroke reaches 0.5 to each side, so the outline covers 0.1 to 12.1, nearly the same
    // square as the filled box.
    roundedRectangle(cr, x + 0.6, y + 0.6, 11, 11, 3);
    cairo_set_source_rgb(cr, 0xcb / 255.0, 0xd5 / 255.0, 0xe1 / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void drawInfoIcon(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  roundedRectangle(cr, x, y, 13, 13, 3);
  cairo_set_source_rgb(cr, kViolet[0], kViolet[1], kViolet[2]);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, x + 6.5, y + 3.6, 1, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  roundedRectangle(cr, x + 5.8, y + 5.6, 1.5, 4.4, 0.6);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawRule(cairo_t* cr, double x, double y, double width) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0xe2 / 255.0, 0xe8 / 255.0, 0xf0 / 255.0);
  cairo_set_line_width(cr, 1);
  // Half a point down, so that the 1 point stroke covers exactly y to y + 1.
  cairo_move_to(cr, x, y + 0.5);
  cairo_line_to(cr, x + width, y + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace veltra
