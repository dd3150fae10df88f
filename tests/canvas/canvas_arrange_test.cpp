// Align and distribute over the selected nodes' absolute rectangles.
#include <gtest/gtest.h>

#include "canvas/canvas_arrange.h"

namespace veltra {
namespace {

// A position that gtest can compare and print, so a failed check shows ids and coordinates.
// Coordinates are compared exactly, without a tolerance.
struct Corner {
  std::string id;
  double x;
  double y;
  friend bool operator==(const Corner&, const Corner&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Corner& c) {
    return out << c.id << "(" << c.x << ", " << c.y << ")";
  }
};

std::vector<Corner> corners(const std::vector<CanvasPosition>& positions) {
  std::vector<Corner> out;
  for (const CanvasPosition& p : positions) out.push_back({p.id, p.x, p.y});
  return out;
}

// a: 0..100 × 0..50, b: 200..260 × 100..140, c: 50..90 × 300..400.
const std::vector<CanvasRect> kThree{{"a", 0, 0, 100, 50}, {"b", 200, 100, 60, 40}, {"c", 50, 300, 40, 100}};

TEST(CanvasAlign, EachModeLinesTheNodesUpOnTheBoundingBox) {
  struct Case {
    const char* mode;
    std::vector<Corner> expected;
  };
  // The box around all three is 0..260 × 0..400. For `hCenter` the middle is 130, so `a`, 100
  // wide, goes to 130 - 50 = 80; for `bottom`, `b`, 40 high, goes to 400 - 40 = 360. The other
  // coordinate stays as it was, and the results keep the order given.
  const Case cases[] = {
      {"left", {{"a", 0, 0}, {"b", 0, 100}, {"c", 0, 300}}},
      {"hCenter", {{"a", 80, 0}, {"b", 100, 100}, {"c", 110, 300}}},
      {"right", {{"a", 160, 0}, {"b", 200, 100}, {"c", 220, 300}}},
      {"top", {{"a", 0, 0}, {"b", 200, 0}, {"c", 50, 0}}},
      {"vCenter", {{"a", 0, 175}, {"b", 200, 180}, {"c", 50, 150}}},
      {"bottom", {{"a", 0, 350}, {"b", 200, 360}, {"c", 50, 300}}},
  };
  for (const Case& c : cases) {
    const auto mode = parseAlignMode(c.mode);
    ASSERT_TRUE(mode) << c.mode;
    EXPECT_EQ(corners(alignNodes(kThree, *mode)), c.expected) << c.mode;
  }
}

TEST(CanvasAlign, NeedsTwoNodesAndAKnownMode) {
  // A single node has nothing to line up with, so the answer is an empty list, not its old
  // position.
  EXPECT_TRUE(alignNodes({kThree[0]}, AlignMode::Left).empty());
  EXPECT_TRUE(alignNodes({}, AlignMode::Left).empty());
  // Mode names are matched exactly, including case.
  for (const char* mode : {"center", "", "Left", "middle"}) EXPECT_FALSE(parseAlignMode(mode)) << mode;
}

TEST(CanvasDistribute, SpreadsTheCentresBetweenTheOuterTwo) {
  struct Case {
    const char* what;
    std::vector<CanvasRect> nodes;
    DistributeAxis axis;
    std::vector<Corner> expected;
  };
  // In the second case the outer centres are 50 and 350, so the middle one goes to 200 and its
  // corner to 200 - 10 = 190. In the vertical case the centres 10, 20, 60 and 310 are respaced 100
  // apart, and the results come in that sorted order. In the last, the middle centre is 105 and
  // the corner 105 - 30 = 75.
  const Case cases[] = {
      {"two nodes change nothing", {{"a", 0, 0, 10, 10}, {"b", 500, 0, 10, 10}}, DistributeAxis::Horizontal, {}},
      {"three keep the outer two and centre the middle one",
       {{"a", 0, 7, 100, 10}, {"m", 40, 9, 20, 10}, {"z", 300, 11, 100, 10}},
       DistributeAxis::Horizontal,
       {{"a", 0, 7}, {"m", 190, 9}, {"z", 300, 11}}},
      {"sorted by centre, not by order given",
       {{"z", 0, 300, 10, 20}, {"a", 0, 0, 10, 20}, {"m", 0, 10, 10, 20}, {"q", 0, 50, 10, 20}},
       DistributeAxis::Vertical,
       {{"a", 0, 0}, {"m", 0, 100}, {"q", 0, 200}, {"z", 0, 300}}},
      {"equal centres keep their order",
       {{"a", 0, 0, 10, 10}, {"b", 0, 0, 10, 10}, {"c", 90, 0, 10, 10}},
       DistributeAxis::Horizontal,
       {{"a", 0, 0}, {"b", 45, 0}, {"c", 90, 0}}},
      {"sizes differ: centres, not corners, are spread",
       {{"a", 0, 0, 20, 5}, {"b", 10, 0, 60, 5}, {"c", 190, 0, 20, 5}},
       DistributeAxis::Horizontal,
       {{"a", 0, 0}, {"b", 75, 0}, {"c", 190, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(corners(distributeNodes(c.nodes, c.axis)), c.expected) << c.what;
  EXPECT_FALSE(parseDistributeAxis("diagonal"));
}

TEST(CanvasDistribute, TheOuterNodesStayExactlyWhereTheyWere) {
  const std::vector<CanvasRect> nodes{{"a", 0.1, 0.3, 0.7, 0.9}, {"b", 1.3, 0.2, 0.1, 0.1}, {"c", 2.9, 0.7, 0.3, 0.1}};
  const auto positions = distributeNodes(nodes, DistributeAxis::Horizontal);
  ASSERT_EQ(positions.size(), 3u);
  // Fractions like these have no exact binary form, so working out a corner again from its centre
  // could miss by a rounding error. Exact equality requires the outer corners to be passed
  // through.
  EXPECT_EQ(positions.front().x, 0.1);
  EXPECT_EQ(positions.back().x, 2.9);
}

}  // namespace
}  // namespace veltra
