/*
 * Turns the JSON nodes of a document into a flow of slices ready for paging. block picks a builder
 * by node type, and builders of containers come back through blockList with a narrower width, then
 * shift the result right to make room for their indent. Spacing is added as margin slices, which a
 * page may drop at its top. Nothing is painted here: the draw callbacks run later, so they capture
 * by value, or by shared pointer, what they need.
 */
#include "import_export/pdf_blocks.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "documents/node_type.h"
#include "import_export/pdf_node_attrs.h"
#include "import_export/pdf_shapes.h"

namespace veltra {

using nlohmann::json;
using namespace pdf_nodes;

namespace {

// Deeper nesting is left out rather than risking the stack.
constexpr int kMaxDepth = 64;
// Limits only pictures without a usable stored width.
constexpr double kMaxImageHeight = 700;
constexpr PdfColor kCodeColor{0x33 / 255.0, 0x41 / 255.0, 0x55 / 255.0};
constexpr PdfColor kQuoteColor{0x55 / 255.0, 0x55 / 255.0, 0x55 / 255.0};
constexpr PdfColor kDoneColor{0x94 / 255.0, 0xa3 / 255.0, 0xb8 / 255.0};

// Font size and the margins above and below, in points.
struct HeadingStyle {
  double size;
  double top;
  double bottom;
};
// Indexed by heading level minus one.
constexpr std::array<HeadingStyle, 6> kHeadings{{{22, 8, 8}, {18, 6, 6}, {15, 6, 4}, {13, 4, 4}, {12, 4, 4}, {11, 4, 4}}};

void appendMargin(PdfFlow& flow, double height) {
  if (height > 0) flow.push_back(marginSlice(height));
}

// Draws `marker` on the first line of the flow that carries text.
void addMarker(PdfFlow& flow, std::function<void(cairo_t*, double x, double baseline)> marker) {
  for (PdfSlice& slice : flow) {
    // Slices without a baseline, such as margins and pictures, are passed over, so the marker of
    // an item that opens with a picture lands on the first text after it.
    if (slice.baseline <= 0 || !slice.draw) continue;
    slice.draw = [draw = std::move(slice.draw), marker = std::move(marker), baseline = slice.baseline](
                     cairo_t* cr, double x, double y) {
      draw(cr, x, y);
      marker(cr, x, y + baseline);
    };
    // `marker` has been moved into the callback, so the loop must stop here. When no slice carries
    // text, no marker is drawn.
    return;
  }
}

// Joins the direct text children only, and ignores any formatting on them.
std::string codeText(const json& node) {
  std::string text;
  for (const json& child : children(node)) {
    if (nodeType(child) != "text") continue;
    const auto value = child.find("text");
    if (value != child.end() && value->is_string()) text += value->get_ref<const std::string&>();
  }
  return text;
}

// The pointer refers into `node` and is valid only as long as the document is left unchanged.
const json* childOfType(const json& node, std::string_view type) {
  for (const json& child : children(node)) {
    if (nodeType(child) == type) return &child;
  }
  return nullptr;
}

}  // namespace

PdfFlow PdfBlockLayout::title(std::string_view projectName, double width) const {
  const std::string name = projectName.empty() ? std::string("Untitled") : std::string(projectName);
  PdfFlow flow = text_.lines({PdfRun{.text = name}}, PdfTextStyle{.size = 26, .bold = true}, width);
  appendMargin(flow, 4);
  return flow;
}

PdfFlow PdfBlockLayout::blockList(const json& container, const PdfTextStyle& style, double width, int depth) const {
  PdfFlow flow;
  // Every container that goes through here adds one level, so this check bounds the mutual
  // recursion with block: depth 64 is still laid out, depth 65 gives an empty flow.
  if (depth > kMaxDepth) return flow;
  for (const json& child : children(container)) append(flow, block(child, style, width, depth + 1));
  return flow;
}

PdfFlow PdfBlockLayout::block(const json& node, const PdfTextStyle& style, double width, int depth) const {
  const std::string_view type = nodeType(node);
  if (type == "paragraph") return paragraph(node, style, width);
  if (type == "heading") return heading(node, style, width);
  if (type == "bulletList" || type == "orderedList") return list(node, style, width, depth);
  if (type == "taskList") {
    // The closing margin is added here and not in checklist, because checklist calls itself and
    // each nested list would add another gap.
    PdfFlow flow = checklist(node, style, width, depth, 0);
    appendMargin(flow, 8);
    return flow;
  }
  if (type == "table") return table(node, style, width, depth);
  if (type == "callout") return callout(node, style, width, depth);
  if (type == "details") return details(node, style, width, depth);
  if (type == "blockquote") {
    // The changed copy is handed down, so nested blocks inherit the italics and the colour.
    PdfTextStyle quoted = style;
    quoted.italic = true;
    quoted.color = kQuoteColor;
    PdfFlow flow = shiftedFlow(blockList(node, quoted, width - 12, depth), 12);
    appendMargin(flow, 8);
    return flow;
  }
  if (type == "codeBlock") return codeBlock(node, width);
  if (type == "horizontalRule") {
    PdfFlow flow{marginSlice(4)};
    PdfSlice rule;
    rule.height = 1;
    rule.draw = [width](cairo_t* cr, double x, double y) { drawRule(cr, x, y, width); };
    flow.push_back(std::move(rule));
    appendMargin(flow, 12);
    return flow;
  }
  if (type == "image") return image(node, width);
  return {};
}

PdfFlow PdfBlockLayout::paragraph(const json& node, const PdfTextStyle& style, double width) const {
  const std::vector<PdfRun> runs = inlineRuns(node);
  PdfFlow flow = text_.lines(runs, style, width);
  appendMargin(flow, runs.empty() ? 6 : 8);
  return flow;
}

PdfFlow PdfBlockLayout::heading(const json& node, const PdfTextStyle& style, double width) const {
  const double level = numberAttr(node, "level").value_or(1);
  // A level that is not finite counts as 1. Clamping comes before the cast, since converting an
  // out-of-range double to an integer is undefined. A level of 2.7 becomes index 1, size 18.
  const HeadingStyle& look = kHeadings[static_cast<std::size_t>(std::clamp(std::isfinite(level) ? level : 1, 1.0, 6.0)) - 1];
  PdfTextStyle headingStyle = style;
  headingStyle.size = look.size;
  headingStyle.bold = true;
  PdfFlow flow;
  appendMargin(flow, look.top);
  append(flow, text_.lines(inlineRuns(node), headingStyle, width));
  appendMargin(flow, look.bottom);
  return flow;
}

PdfFlow PdfBlockLayout::list(const json& node, const PdfTextStyle& style, double width, int depth) const {
  const bool ordered = nodeType(node) == "orderedList";
  const json& items = children(node);
  // Room is made for the widest number expected, the item count, plus a 6 point gap. All the
  // numbers share this indent, so the texts line up.
  const double indent =
      ordered ? std::max(16.0, text_.textWidth(std::to_string(items.size()) + ".", style) + 6) : 14.0;
  PdfFlow flow;
  int number = 0;
  for (const json& item : items) {
    if (nodeType(item) != "listItem") continue;
    ++number;
    PdfFlow itemFlow = blockList(item, style, width - indent, depth);
    // Without this, an item that lays out to nothing would have no slice to hold its marker.
    if (itemFlow.empty()) itemFlow = text_.lines({}, style, width - indent);
    if (ordered) {
      auto label = text_.lines({PdfRun{.text = std::to_string(number) + "."}}, style, indent);
      const double labelWidth = text_.textWidth(std::to_string(number) + ".", style);
      // Shared, so that copies of the callback refer to one label slice.
      auto labelSlice = std::make_shared<PdfSlice>(std::move(label.front()));
      addMarker(itemFlow, [labelSlice, labelWidth, indent](cairo_t* cr, double x, double baseline) {
        // The item is shifted after the marker is added, so `x` is already the text's left edge.
        // The number ends 6 points before it: with the text at 116 and a label 8 wide, the label
        // starts at 102. Subtracting the label's own baseline puts number and text on the same
        // line.
        labelSlice->draw(cr, x - indent + (indent - 6 - labelWidth), baseline - labelSlice->baseline);
      });
    } else {
      const double radius = style.size / 7;
      addMarker(itemFlow, [radius, indent, color = style.color, size = style.size](cairo_t* cr, double x,
                                                                                   double baseline) {
        cairo_set_source_rgb(cr, color.red, color.green, color.blue);
        cairo_new_path(cr);  // no line from where the text ended
        // The centre is raised by a third of the font size, to sit near the middle of the
        // lowercase letters.
        cairo_arc(cr, x - indent + 4, baseline - size * 0.33, radius, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
      });
    }
    append(flow, shiftedFlow(std::move(itemFlow), indent));
  }
  appendMargin(flow, 8);
  return flow;
}

PdfFlow PdfBlockLayout::checklist(const json& node, const PdfTextStyle& style, double width, int depth,
                                  int level) const {
  PdfFlow flow;
  // checklist recurses into itself without passing through blockList, so it needs its own depth
  // check.
  if (depth > kMaxDepth) return flow;
  // Nested lists receive the full width and move right by 14 points per level, so the indent is
  // taken off the text width below.
  const double indent = 14.0 * level;
  constexpr double kTextOffset = 12 + 7;
  for (const json& item : children(node)) {
    if (nodeType(item) != "taskItem") continue;
    const bool checked = boolAttr(item, "checked");
    PdfTextStyle itemStyle = style;
    // Only this item's own text is greyed and struck through; a nested list gets the unchanged
    // `style`.
    if (checked) {
      itemStyle.color = kDoneColor;
      itemStyle.strike = true;
    }
    const json* first = childOfType(item, "paragraph");
    PdfFlow itemFlow{marginSlice(1)};
    // This point is padding that belongs to the row, so it must not be dropped at the top of a
    // page as a margin would be.
    itemFlow.front().margin = false;
    // Deep levels use up the width: at 515 points, level 36 needs 504 + 19 = 523, so the width is
    // held at 1 instead of turning negative.
    PdfFlow lines = text_.lines(first ? inlineRuns(*first) : std::vector<PdfRun>{}, itemStyle,
                                std::max(1.0, width - indent - kTextOffset));
    lines = shiftedFlow(std::move(lines), indent + kTextOffset);
    // The box sits on the first line, 1 pt cell padding and 1.5 pt margin down.
    if (!lines.empty()) {
      // Wrapped after the shift, so `x` here is the list's left edge and the indent has to be
      // added for the box. The wrapped `draw` applies its own shift.
      lines.front().draw = [draw = std::move(lines.front().draw), indent, checked](cairo_t* cr, double x, double y) {
        drawCheckBox(cr, x + indent, y + 1.5, checked);
        if (draw) draw(cr, x, y);
      };
      // Keeps the row tall enough for the box when the text line is lower.
      lines.front().height = std::max(lines.front().height, 13.5);
    }
    append(itemFlow, std::move(lines));
    appendMargin(itemFlow, 1 + 3);
    append(flow, std::move(itemFlow));
    if (const json* nested = childOfType(item, "taskList")) {
      append(flow, checklist(*nested, style, width, depth + 1, level + 1));
    }
  }
  return flow;
}

PdfFlow PdfBlockLayout::callout(const json& node, const PdfTextStyle& style, double width, int depth) const {
  constexpr double kPadX = 8;
  constexpr double kPadY = 6;
  PdfFlow inner;
  PdfSlice icon;
  // The icon takes a row of its own above the text.
  icon.height = 13;
  icon.draw = [](cairo_t* cr, double x, double y) { drawInfoIcon(cr, x, y); };
  inner.push_back(std::move(icon));
  appendMargin(inner, 5);
  append(inner, blockList(node, style, width - 2 * kPadX, depth));
  trimTrailingMargins(inner);  // the padding alone keeps the text off the edge
  PdfFlow flow{marginSlice(kPadY)};
  append(flow, shiftedFlow(std::move(inner), kPadX));
  appendMargin(flow, kPadY);
  // The fill goes on once padding and content are complete, and before the outer margin is added,
  // so the gap below stays unpainted.
  fillBehind(flow, PdfFill{0, width, kPdfPanelFill});
  appendMargin(flow, 8);
  return flow;
}

PdfFlow PdfBlockLayout::details(const json& node, const PdfTextStyle& style, double width, int depth) const {
  PdfFlow inner;
  if (const json* summary = childOfType(node, "detailsSummary")) {
    PdfTextStyle bold = style;
    bold.bold = true;
    inner = text_.lines(inlineRuns(*summary), bold, width - 12);
    appendMargin(inner, 4);
  }
  // The content is laid out in full whatever the node says about being open or closed.
  if (const json* content = childOfType(node, "detailsContent")) {
    append(inner, blockList(*content, style, width - 12, depth));
  }
  PdfFlow flow = shiftedFlow(std::move(inner), 12);
  appendMargin(flow, 8);
  return flow;
}

PdfFlow PdfBlockLayout::codeBlock(const json& node, double width) const {
  constexpr double kPad = 6;
  PdfFlow flow{marginSlice(kPad)};
  const PdfTextStyle codeStyle{.size = 9, .color = kCodeColor};
  append(flow, shiftedFlow(text_.lines({PdfRun{.text = codeText(node)}}, codeStyle, width - 2 * kPad), kPad));
  appendMargin(flow, kPad);
  fillBehind(flow, PdfFill{0, width, kPdfPanelFill});
  appendMargin(flow, 8);
  return flow;
}

PdfFlow PdfBlockLayout::image(const json& node, double width) const {
  const auto src = stringAttr(node, "src");
  if (!src || !images_) return {};
  const std::optional<PdfImage> picture = images_(*src);
  // Also protects the divisions by width and ratio below from zero.
  if (!picture || picture->width <= 0 || picture->height <= 0) return {};
  const double ratio = static_cast<double>(picture->height) / picture->width;
  double drawnWidth = 0;
  if (const auto stored = numberAttr(node, "width"); stored && std::isfinite(*stored) && *stored > 0) {
    drawnWidth = std::min(*stored, width);
  } else {
    // The tightest of three limits applies: a 1000×2000 picture in a 515 point column has ratio 2,
    // so 700 / 2 = 350 wins and it is drawn 350×700.
    drawnWidth = std::min({width, static_cast<double>(picture->width), kMaxImageHeight / ratio});
  }
  const double drawnHeight = drawnWidth * ratio;
  PdfSlice slice;
  slice.height = drawnHeight;
  // Capturing the shared surface keeps the pixels alive until the page is drawn.
  slice.draw = [surface = picture->surface, pixels = picture->width, drawnWidth](cairo_t* cr, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    const double scale = drawnWidth / pixels;
    // Scaling precedes setting the source, so that one picture pixel covers `scale` points. The
    // save and restore around it keep later slices unaffected.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  PdfFlow flow{std::move(slice)};
  appendMargin(flow, 8);
  return flow;
}

}  // namespace veltra
