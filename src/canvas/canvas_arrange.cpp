/*
 * Computes new positions for aligning and distributing rectangles on a board, without moving
 * anything itself. Both operations work on a single axis: small helpers read a rectangle's start
 * and size there and write the new start back, leaving the other coordinate as it was. The parsers
 * turn a command's text into the mode or axis to use.
 */
#include "canvas/canvas_arrange.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veltra {
namespace {

constexpr std::array<std::pair<std::string_view, AlignMode>, 6> kAlignModes{{
    {"left", AlignMode::Left},
    {"hCenter", AlignMode::HCenter},
    {"right", AlignMode::Right},
    {"top", AlignMode::Top},
    {"vCenter", AlignMode::VCenter},
    {"bottom", AlignMode::Bottom},
}};

// The three modes not named here act on y.
bool isHorizontal(AlignMode mode) {
  return mode == AlignMode::Left || mode == AlignMode::HCenter || mode == AlignMode::Right;
}

// The start and size of a rectangle along one axis.
double startOn(const CanvasRect& rect, bool horizontal) { return horizontal ? rect.x : rect.y; }
double sizeOn(const CanvasRect& rect, bool horizontal) { return horizontal ? rect.width : rect.height; }

CanvasPosition movedOn(const CanvasRect& rect, bool horizontal, double start) {
  return horizontal ? CanvasPosition{rect.id, start, rect.y} : CanvasPosition{rect.id, rect.x, start};
}

}  // namespace

std::optional<AlignMode> parseAlignMode(std::string_view text) {
  for (const auto& [name, mode] : kAlignModes) {
    if (name == text) return mode;
  }
  return std::nullopt;
}

std::optional<DistributeAxis> parseDistributeAxis(std::string_view text) {
  if (text == "horizontal") return DistributeAxis::Horizontal;
  if (text == "vertical") return DistributeAxis::Vertical;
  return std::nullopt;
}

std::vector<CanvasPosition> alignNodes(const std::vector<CanvasRect>& nodes, AlignMode mode) {
  if (nodes.size() < 2) return {};
  const bool horizontal = isHorizontal(mode);
  // The size test above ensures that a first rectangle exists to seed the bounds.
  double low = startOn(nodes.front(), horizontal);
  double high = low + sizeOn(nodes.front(), horizontal);
  for (const CanvasRect& rect : nodes) {
    low = std::min(low, startOn(rect, horizontal));
    high = std::max(high, startOn(rect, horizontal) + sizeOn(rect, horizontal));
  }
  std::vector<CanvasPosition> positions;
  positions.reserve(nodes.size());
  for (const CanvasRect& rect : nodes) {
    const double size = sizeOn(rect, horizontal);
    double start = low;
    // With widths 10 at x = 0 and 40 at x = 60, the bounds are 0 and 100, so hCenter gives x = 45
    // and 30, and right gives 90 and 60.
    if (mode == AlignMode::HCenter || mode == AlignMode::VCenter) start = (low + high) / 2 - size / 2;
    if (mode == AlignMode::Right || mode == AlignMode::Bottom) start = high - size;
    positions.push_back(movedOn(rect, horizontal, start));
  }
  return positions;
}

std::vector<CanvasPosition> distributeNodes(const std::vector<CanvasRect>& nodes, DistributeAxis axis) {
  if (nodes.size() < 3) return {};
  const bool horizontal = axis == DistributeAxis::Horizontal;
  const auto centre = [horizontal](const CanvasRect& rect) {
    return startOn(rect, horizontal) + sizeOn(rect, horizontal) / 2;
  };
  std::vector<CanvasRect> sorted = nodes;
  // The sort works on a copy, and rectangles with equal centres keep their given order, so the
  // result is repeatable.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const CanvasRect& a, const CanvasRect& b) { return centre(a) < centre(b); });
  const double first = centre(sorted.front());
  // At least three rectangles remain here, so the divisor is 2 or more. Centres at 10, 20 and 70
  // give a step of 30, which moves the middle one to 40.
  const double step = (centre(sorted.back()) - first) / static_cast<double>(sorted.size() - 1);
  std::vector<CanvasPosition> positions;
  positions.reserve(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The outer two stay exactly where they are, free of rounding.
    if (i == 0 || i + 1 == sorted.size()) {
      positions.push_back({sorted[i].id, sorted[i].x, sorted[i].y});
      continue;
    }
    const double middle = first + step * static_cast<double>(i);
    // Turns the centre back into a start: a centre of 40 with size 20 starts at 30. Centres are
    // spaced evenly, so gaps between rectangles of unlike size may differ.
    positions.push_back(movedOn(sorted[i], horizontal, middle - sizeOn(sorted[i], horizontal) / 2));
  }
  return positions;
}

}  // namespace veltra
