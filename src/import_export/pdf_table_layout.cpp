// The table rule of the PDF: cells laid on a grid (spans skip covered slots),
// rows padded to the widest, equal columns, a repeated header row, and bands
// of rows that break across pages (a band too tall for a page is cut inside
// its cells, between their lines).
#include <cairo.h>

#include <algorithm>

#include "documents/node_type.h"
#include "import_export/pdf_blocks.h"
#include "import_export/pdf_node_attrs.h"

namespace veltra {

using nlohmann::json;
using namespace pdf_nodes;

namespace {

constexpr double kCellPadX = 4;
constexpr double kCellPadY = 2;
// Bounds the slots that one cell can mark, whatever span the document stores.
constexpr int kMaxSpan = 1000;
constexpr PdfColor kGridColor{0xe2 / 255.0, 0xe8 / 255.0, 0xf0 / 255.0};

// A cell's place on the grid; `node` points into the document JSON, which must outlive it.
struct GridCell {
  const json* node = nullptr;
  int row = 0;
  int column = 0;
  int rowSpan = 1;
  int columnSpan = 1;
};

// A laid out cell. `x` counts from the table's left edge, `top` and `bottom` from the top of its
// band.
struct BandCell {
  double x = 0;
  double width = 0;
  double top = 0;
  double bottom = 0;
  PdfFlow flow;
  std::optional<PdfColor> fill;
};

// Rows that are drawn and moved together. Slices share it as const, so a cut builds new bands and
// leaves this one untouched.
struct TableBand {
  std::vector<BandCell> cells;
  double height = 0;
};

int spanOf(const json& cell, const char* name, int limit) {
  const double value = numberAttr(cell, name).value_or(1);
  // Written this way round to catch NaN as well as 0 and negatives. Limiting before the cast keeps
  // huge values within int; 2.7 becomes 2.
  if (!(value >= 1)) return 1;
  return static_cast<int>(std::min<double>({value, static_cast<double>(limit), static_cast<double>(kMaxSpan)}));
}

// Cells on the grid, row by row, each in the first slot no earlier span covers.
std::vector<GridCell> placeCells(const std::vector<const json*>& rows, int& columns) {
  std::vector<GridCell> placed;
  // Marks the slots in use, each row growing as needed. If the first cell of row 0 spans two rows,
  // taken[1] starts with true and the first cell of row 1 goes to column 1.
  std::vector<std::vector<bool>> taken(rows.size());
  columns = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int column = 0;
    for (const json& cell : children(*rows[r])) {
      const std::string_view type = nodeType(cell);
      if (type != "tableCell" && type != "tableHeader") continue;
      while (column < static_cast<int>(taken[r].size()) && taken[r][static_cast<std::size_t>(column)]) ++column;
      // The row span is limited to the rows left, which keeps `r + dr` below within `taken`: a
      // span of 5 in the second of three rows becomes 2.
      const GridCell grid{&cell, static_cast<int>(r), column, spanOf(cell, "rowspan", static_cast<int>(rows.size() - r)),
                          spanOf(cell, "colspan", kMaxSpan)};
      for (int dr = 0; dr < grid.rowSpan; ++dr) {
        auto& line = taken[r + static_cast<std::size_t>(dr)];
        if (line.size() < static_cast<std::size_t>(column + grid.columnSpan)) line.resize(column + grid.columnSpan, false);
        for (int dc = 0; dc < grid.columnSpan; ++dc) line[static_cast<std::size_t>(column + dc)] = true;
      }
      column += grid.columnSpan;
      placed.push_back(grid);
    }
  }
  for (const auto& line : taken) columns = std::max(columns, static_cast<int>(line.size()));
  return placed;
}

// Works in three passes, fills, then content, then grid lines, so that no cell's fill covers a
// neighbour's text or border.
void drawBand(cairo_t* cr, const TableBand& band, bool grid, double x, double y) {
  for (const BandCell& cell : band.cells) {
    if (!cell.fill) continue;
    cairo_set_source_rgb(cr, cell.fill->red, cell.fill->green, cell.fill->blue);
    cairo_rectangle(cr, x + cell.x, y + cell.top, cell.width, cell.bottom - cell.top);
    cairo_fill(cr);
  }
  for (const BandCell& cell : band.cells) {
    double top = y + cell.top + kCellPadY;
    for (const PdfSlice& slice : cell.flow) {
      drawSlice(cr, slice, x + cell.x + kCellPadX, top);
      top += slice.height;
    }
  }
  if (!grid) return;
  cairo_save(cr);
  cairo_set_source_rgb(cr, kGridColor.red, kGridColor.green, kGridColor.blue);
  cairo_set_line_width(cr, 0.5);
  for (const BandCell& cell : band.cells) {
    cairo_rectangle(cr, x + cell.x, y + cell.top, cell.width, cell.bottom - cell.top);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Declared ahead because splitBand wraps both halves with it, and each half can then be cut again.
PdfSlice bandSlice(std::shared_ptr<const TableBand> band, bool grid, std::shared_ptr<const PdfSlice> header);

// The band cut at `height`: what fits above, and the rest with its cells moved up.
std::pair<PdfSlice, PdfSlice> splitBand(const TableBand& band, bool grid, const std::shared_ptr<const PdfSlice>& header,
                                        double height) {
  auto first = std::make_shared<TableBand>();
  auto rest = std::make_shared<TableBand>();
  for (const BandCell& cell : band.cells) {
    // A cell wholly below the cut moves up by its height, one wholly above stays as it is, and one
    // crossing it is divided.
    if (cell.top >= height) {
      BandCell moved = cell;
      moved.top -= height;
      moved.bottom -= height;
      rest->cells.push_back(std::move(moved));
    } else if (cell.bottom <= height) {
      first->cells.push_back(cell);
    } else {
      BandCell above = cell;
      BandCell below = cell;
      above.bottom = height;
      above.flow.clear();
      below.flow.clear();
      double used = 0;
      // Only whole slices go above. Twenty 14 point lines make a 284 point cell; a cut at 100
      // leaves room for 98, so seven lines stay and thirteen move on.
      const double room = height - cell.top - kCellPadY;
      std::size_t i = 0;
      for (; i < cell.flow.size() && used + cell.flow[i].height <= room; ++i) {
        used += cell.flow[i].height;
        above.flow.push_back(cell.flow[i]);
      }
      below.flow.assign(cell.flow.begin() + static_cast<std::ptrdiff_t>(i), cell.flow.end());
      below.top = 0;
      // The remainder needs its own padding: in that example 284 - 100 = 184 is too little for 13
      // * 14 + 4 = 186. If not even the first slice fitted, the remainder may be as tall as
      // before, which tells the page filler not to cut.
      below.bottom = std::max(cell.bottom - height, flowHeight(below.flow) + 2 * kCellPadY);
      first->cells.push_back(std::move(above));
      rest->cells.push_back(std::move(below));
    }
  }
  // A band is as tall as its lowest cell bottom, so a divided cell makes the upper half exactly
  // `height` tall.
  for (const BandCell& cell : first->cells) first->height = std::max(first->height, cell.bottom);
  for (const BandCell& cell : rest->cells) rest->height = std::max(rest->height, cell.bottom);
  return {bandSlice(first, grid, header), bandSlice(rest, grid, header)};
}

// Both closures hold the band by shared pointer, so it lives as long as any copy of the slice.
// `header` is moved only after `split` has captured its copy, through which the halves of a cut
// repeat it too.
PdfSlice bandSlice(std::shared_ptr<const TableBand> band, bool grid, std::shared_ptr<const PdfSlice> header) {
  PdfSlice slice;
  slice.height = band->height;
  slice.draw = [band, grid](cairo_t* cr, double x, double y) { drawBand(cr, *band, grid, x, y); };
  slice.split = [band, grid, header](double height) { return splitBand(*band, grid, header, height); };
  slice.repeatedHeader = std::move(header);
  return slice;
}

}  // namespace

// Places the cells on the grid, lays out their content to find the row heights, then groups rows
// into bands, one slice each. `laid` runs parallel to `cells`, so an index found in one holds for
// the other.
PdfFlow PdfBlockLayout::table(const json& node, const PdfTextStyle& style, double width, int depth) const {
  std::vector<const json*> rows;
  for (const json& row : children(node)) {
    if (nodeType(row) == "tableRow") rows.push_back(&row);
  }
  int columns = 0;
  const std::vector<GridCell> cells = placeCells(rows, columns);
  // Without cells there is nothing to divide the width by, and cells.front() below would not
  // exist.
  if (cells.empty() || columns == 0) return {};
  const double columnWidth = width / columns;

  // Each cell's content, and the row heights that hold it.
  std::vector<BandCell> laid;
  std::vector<double> rowHeights(rows.size(), 0);
  for (const GridCell& cell : cells) {
    const bool header = nodeType(*cell.node) == "tableHeader";
    PdfTextStyle cellStyle = style;
    cellStyle.bold = cellStyle.bold || header;
    // Many columns can leave less than the padding: 500 points over 100 columns give 5 - 8 = -3,
    // which becomes 1.
    const double innerWidth = std::max(1.0, columnWidth * cell.columnSpan - 2 * kCellPadX);
    // The last block's bottom margin would only push the text up in its cell.
    PdfFlow flow = blockList(*cell.node, cellStyle, innerWidth, depth);
    trimTrailingMargins(flow);
    // A blank line gives an empty cell the height of a line of text.
    if (flow.empty()) flow = text_.lines({PdfRun{.text = " "}}, cellStyle, innerWidth);
    std::optional<PdfColor> fill = header ? std::optional(kPdfPanelFill) : std::nullopt;
    if (const auto color = stringAttr(*cell.node, "backgroundColor")) {
      // A colour that cannot be parsed leaves the header's panel fill, or no fill, in place.
      if (const auto parsed = parsePdfColor(*color)) fill = parsed;
    }
    laid.push_back(BandCell{columnWidth * cell.column, columnWidth * cell.columnSpan, 0, 0, std::move(flow), fill});
    // Spanning cells wait for the next loop, which needs the heights of all the rows they cover.
    if (cell.rowSpan == 1) {
      auto& rowHeight = rowHeights[static_cast<std::size_t>(cell.row)];
      rowHeight = std::max(rowHeight, flowHeight(laid.back().flow) + 2 * kCellPadY);
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].rowSpan == 1) continue;
    const auto first = static_cast<std::size_t>(cells[i].row);
    const auto last = first + static_cast<std::size_t>(cells[i].rowSpan) - 1;
    double spanned = 0;
    for (std::size_t r = first; r <= last; ++r) spanned += rowHeights[r];
    // Only the last spanned row grows, by what is lacking: a 50 point cell over two 18 point rows
    // adds 14 to the second.
    rowHeights[last] += std::max(0.0, flowHeight(laid[i].flow) + 2 * kCellPadY - spanned);
  }

  // Rows joined by a spanning cell make one band; every row is padded with empty cells.
  std::vector<std::size_t> bandEnd(rows.size());
  // A row starts as its own band end; a cell spanning down from it pushes that end further.
  for (std::size_t r = 0; r < rows.size(); ++r) bandEnd[r] = r;
  for (const GridCell& cell : cells) {
    auto& end = bandEnd[static_cast<std::size_t>(cell.row)];
    end = std::max(end, static_cast<std::size_t>(cell.row + cell.rowSpan - 1));
  }
  // The extra entry holds the table's bottom, so a band ending with the last row can be measured
  // like the others.
  std::vector<double> rowTops(rows.size() + 1, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) rowTops[r + 1] = rowTops[r] + rowHeights[r];
  std::vector<std::vector<bool>> covered(rows.size(), std::vector<bool>(static_cast<std::size_t>(columns), false));
  for (const GridCell& cell : cells) {
    for (int dr = 0; dr < cell.rowSpan; ++dr) {
      for (int dc = 0; dc < cell.columnSpan; ++dc) {
        covered[static_cast<std::size_t>(cell.row + dr)][static_cast<std::size_t>(cell.column + dc)] = true;
      }
    }
  }

  // The first cell alone decides whether the header is repeated.
  const bool repeatHeader = nodeType(*cells.front().node) == "tableHeader" && cells.front().row == 0;
  std::shared_ptr<const PdfSlice> header;
  PdfFlow flow;
  std::size_t next = 0;
  for (std::size_t start = 0; start < rows.size(); start = next) {
    std::size_t end = bandEnd[start];
    // `end` can grow while the loop runs, so chained spans are followed: rows 0 and 1 joined by
    // one cell and 1 and 2 by another make one band of three.
    for (std::size_t r = start; r <= end; ++r) end = std::max(end, bandEnd[r]);
    next = end + 1;
    auto band = std::make_shared<TableBand>();
    const double bandTop = rowTops[start];
    band->height = rowTops[next] - bandTop;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto row = static_cast<std::size_t>(cells[i].row);
      // The first row is enough to test, since the band already reaches the end of each span that
      // starts in it.
      if (row < start || row > end) continue;
      BandCell cell = laid[i];
      cell.top = rowTops[row] - bandTop;
      cell.bottom = rowTops[row + static_cast<std::size_t>(cells[i].rowSpan)] - bandTop;
      band->cells.push_back(std::move(cell));
    }
    for (std::size_t r = start; r < next; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Slots that no cell covers get an empty box each, so short rows still show a full grid.
        if (covered[r][static_cast<std::size_t>(c)]) continue;
        band->cells.push_back(BandCell{columnWidth * c, columnWidth, rowTops[r] - bandTop, rowTops[r + 1] - bandTop, {}, {}});
      }
    }
    // The first band gets no header, as it would otherwise be drawn twice. Later bands carry the
    // whole first band, including rows joined to it by spans, in a copy that has no header of its
    // own.
    PdfSlice slice = bandSlice(band, true, start == 0 ? nullptr : header);
    if (start == 0 && repeatHeader) header = std::make_shared<const PdfSlice>(bandSlice(band, true, nullptr));
    flow.push_back(std::move(slice));
  }
  flow.push_back(marginSlice(8));
  return flow;
}

}  // namespace veltra
