#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

// A node's absolute rectangle on the board, in canvas units.
struct CanvasRect {
  std::string id;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A node's new top-left corner.
struct CanvasPosition {
  std::string id;
  double x = 0;
  double y = 0;
};

enum class AlignMode { Left, HCenter, Right, Top, VCenter, Bottom };
enum class DistributeAxis { Horizontal, Vertical };

// "left", "hCenter", "right", "top", "vCenter", "bottom"; nullopt otherwise.
std::optional<AlignMode> parseAlignMode(std::string_view text);
// "horizontal", "vertical"; nullopt otherwise.
std::optional<DistributeAxis> parseDistributeAxis(std::string_view text);

// Aligns the rectangles to the common edge or centre line of their bounding
// box (left: x = minX; hCenter: x = (minX + maxRight) / 2 - width / 2; right:
// x = maxRight - width; likewise top, vCenter, bottom on y); the other
// coordinate stays. One position per rectangle, in the given order; none
// for fewer than two rectangles.
std::vector<CanvasPosition> alignNodes(const std::vector<CanvasRect>& nodes, AlignMode mode);

// Spreads the centres along the axis evenly between the first and the last
// centre (the rectangles sorted by centre, stably): the i-th centre becomes
// first + (last - first) / (n - 1) * i; the other coordinate stays. One
// position per rectangle, in sorted order; none for fewer than three.
std::vector<CanvasPosition> distributeNodes(const std::vector<CanvasRect>& nodes, DistributeAxis axis);

}  // namespace veltra
