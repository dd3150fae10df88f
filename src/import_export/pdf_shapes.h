#pragma once

typedef struct _cairo cairo_t;

namespace veltra {

// The vector drawings of the PDF, each with its top-left corner at (x, y).

// A checklist's box: 12 pt filled violet with a white tick when checked, an
// 11 pt grey outline otherwise.
void drawCheckBox(cairo_t* cr, double x, double y, bool checked);
// A callout's 13 pt violet information sign.
void drawInfoIcon(cairo_t* cr, double x, double y);
// A 1 pt grey line `width` long.
void drawRule(cairo_t* cr, double x, double y, double width);

}  // namespace veltra
