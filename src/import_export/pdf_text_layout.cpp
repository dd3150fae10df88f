/*
 * Turns styled text into PDF lines with pango and cairo. A call to lines() joins the runs into one
 * string, records their looks as byte-range attributes, lets pango wrap the result and returns one
 * slice per line, with its height, its baseline and a function that draws it later. The slices
 * share the layout and the link ranges, so they can be drawn after lines() has returned.
 * textWidth() measures through the same context and font settings.
 */
#include "import_export/pdf_text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

#include "documents/utf8_text.h"

namespace veltra {

namespace {

constexpr double kLineHeight = 1.3;

struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::shared_ptr<PangoLayout>;

// Scales 0..1 to pango's 16-bit channels. The added 0.5 rounds to nearest because the cast cuts
// the fraction: 1.0 gives 65535.5 and ends as 65535.
guint16 channel(double value) { return static_cast<guint16>(value * 65535.0 + 0.5); }

// Start and end are byte offsets into the layout's text, end exclusive. The list takes ownership
// of the attribute, so callers must not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

// The caller frees the result. Pango copies the description when it is set on a layout, which is
// why both callers free it at once. The size is in pango units: 11 points become 11 * 1024 =
// 11264.
PangoFontDescription* fontFor(const PdfTextStyle& style) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "Roboto");
  pango_font_description_set_size(font, static_cast<gint>(style.size * PANGO_SCALE));
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_MEDIUM : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return font;
}

struct LinkRange {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string uri;
};

// A link target as cairo's tag attributes take it: quoted, with quotes and
// backslashes escaped.
std::string linkAttributes(double x, double y, double width, double height, const std::string& uri) {
  std::string escaped;
  for (const char c : uri) {
    if (c == '\'' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  char rect[160];
  std::snprintf(rect, sizeof rect, "rect=[%.2f %.2f %.2f %.2f] ", x, y, width, height);
  return std::string(rect) + "uri='" + escaped + "'";
}

void markLinks(cairo_t* cr, PangoLayoutLine* line, const std::vector<LinkRange>& links, double x, double y,
               double height) {
  for (const LinkRange& link : links) {
    const int lineStart = line->start_index;
    const int lineEnd = line->start_index + line->length;
    // Half-open ranges: a link over bytes 5 to 20 meets a line over 10 to 18 and is cut to 10 to
    // 18 below, while a link ending at 10 does not touch that line. A wrapped link thus gets an
    // area on each of its lines.
    if (static_cast<int>(link.end) <= lineStart || static_cast<int>(link.start) >= lineEnd) continue;
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, std::max<int>(lineStart, static_cast<int>(link.start)),
                                   std::min<int>(lineEnd, static_cast<int>(link.end)), &ranges, &count);
    // In mixed left-to-right and right-to-left text one byte range can cover several separate
    // stretches, each returned as a left and right pair. Pango measures them from the layout's
    // left edge, so the line's own offset must not be added again.
    for (int i = 0; i < count; ++i) {
      const double left = static_cast<double>(ranges[2 * i]) / PANGO_SCALE;
      const double right = static_cast<double>(ranges[2 * i + 1]) / PANGO_SCALE;
      if (right <= left) continue;
      const std::string attributes = linkAttributes(x + left, y, right - left, height, link.uri);
      cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.c_str());
      cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
    g_free(ranges);
  }
}

}  // namespace

std::optional<PdfColor> parsePdfColor(const std::string& text) {
  PangoColor color;
  if (text.empty() || !pango_color_parse(&color, text.c_str())) return std::nullopt;
  // Pango gives 16-bit channels and PdfColor holds 0 to 1: "#f00" has red 65535, which becomes
  // 1.0.
  return PdfColor{color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0};
}

void PdfTextLayout::ContextDeleter::operator()(PangoContext* context) const { g_object_unref(context); }

PdfTextLayout::PdfTextLayout() {
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  context_.reset(pango_font_map_create_context(fontMap));
  g_object_unref(fontMap);  // the context holds it
  // Points as units, unhinted metrics: the layout does not depend on a screen.
  pango_cairo_context_set_resolution(context_.get(), 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_.get(), options);
  cairo_font_options_destroy(options);
}

PdfTextLayout::~PdfTextLayout() = default;

double PdfTextLayout::textWidth(const std::string& text, const PdfTextStyle& style) const {
  LayoutPtr layout(pango_layout_new(context_.get()), GObjectDeleter());
  PangoFontDescription* font = fontFor(style);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  const std::string valid = validUtf8(text);
  pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
  int width = 0;
  pango_layout_get_size(layout.get(), &width, nullptr);
  return static_cast<double>(width) / PANGO_SCALE;
}

PdfFlow PdfTextLayout::lines(const std::vector<PdfRun>& runs, const PdfTextStyle& style, double width) const {
  std::string text;
  PangoAttrList* attributes = pango_attr_list_new();
  auto links = std::make_shared<std::vector<LinkRange>>();
  if (style.strike) insert(attributes, pango_attr_strikethrough_new(TRUE), 0, G_MAXUINT);
  for (const PdfRun& run : runs) {
    const std::size_t start = text.size();
    // Validation comes before the end offset is taken: if it alters the byte count, offsets from
    // the raw text would put attributes and links on the wrong bytes.
    text += validUtf8(run.text);
    const std::size_t end = text.size();
    if (end == start) continue;
    // Runs only add to the block's style: a run without bold inside a bold style stays bold.
    if (run.bold) insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_MEDIUM), start, end);
    if (run.italic) insert(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
    if (run.underline) insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (run.strike) insert(attributes, pango_attr_strikethrough_new(TRUE), start, end);
    if (const auto color = run.color ? parsePdfColor(*run.color) : std::nullopt) {
      insert(attributes, pango_attr_foreground_new(channel(color->red), channel(color->green), channel(color->blue)),
             start, end);
    }
    if (const auto color = run.background ? parsePdfColor(*run.background) : std::nullopt) {
      insert(attributes, pango_attr_background_new(channel(color->red), channel(color->green), channel(color->blue)),
             start, end);
    }
    if (run.link && !run.link->empty()) links->push_back({start, end, *run.link});
  }
  if (text.empty()) text = " ";

  LayoutPtr layout(pango_layout_new(context_.get()), GObjectDeleter());
  PangoFontDescription* font = fontFor(style);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  // Deep nesting can leave no room: one point still wraps rather than overflowing.
  pango_layout_set_width(layout.get(), static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_line_spacing(layout.get(), static_cast<float>(kLineHeight));
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);

  PdfFlow flow;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  do {
    int top = 0;
    int bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // Pango's positions count from the top of the layout, while a slice needs them from its own
    // top. With top 15360, baseline 27648 and bottom 30720 the slice has a baseline of 12 and a
    // height of 15 points.
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter) - top) / PANGO_SCALE;
    const double height = static_cast<double>(bottom - top) / PANGO_SCALE;
    const double lineX = static_cast<double>(logical.x) / PANGO_SCALE;
    PdfSlice slice;
    slice.height = height;
    slice.baseline = baseline;
    // Drawing needs the line's layout alive: both are held.
    std::shared_ptr<PangoLayoutLine> line(pango_layout_line_ref(pango_layout_iter_get_line_readonly(iter)),
                                          pango_layout_line_unref);
    slice.draw = [layout, line, baseline, height, lineX, links, color = style.color](cairo_t* cr, double x, double y) {
      cairo_set_source_rgb(cr, color.red, color.green, color.blue);
      cairo_move_to(cr, x + lineX, y + baseline);
      pango_cairo_show_layout_line(cr, line.get());
      if (!links->empty()) markLinks(cr, line.get(), *links, x, y, height);
    };
    flow.push_back(std::move(slice));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return flow;
}

}  // namespace veltra
