// Tidy-up on Graphviz dot: ranks downwards, separations, components apart.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "canvas/canvas_layout.h"

namespace veltra {
namespace {

struct Box {
  double left;
  double top;
  double width;
  double height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Graphviz places on whole points; sizes and separations hold to within one.
constexpr double kSlack = 1.0;

std::map<std::string, Box> laidOut(const std::vector<TidyNode>& nodes, const std::vector<TidyEdge>& edges) {
  const std::vector<CanvasPosition> positions = tidyLayout(nodes, edges);
  EXPECT_EQ(positions.size(), nodes.size());
  std::map<std::string, Box> boxes;
  for (std::size_t i = 0; i < positions.size() && i < nodes.size(); ++i) {
    EXPECT_EQ(positions[i].id, nodes[i].id);
    const double width = nodes[i].width > 0 ? std::max(nodes[i].width, 1.0) : kTidyDefaultWidth;
    const double height = nodes[i].height > 0 ? std::max(nodes[i].height, 1.0) : kTidyDefaultHeight;
    boxes[positions[i].id] = {positions[i].x, positions[i].y, width, height};
  }
  return boxes;
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

TEST(TidyLayout, RanksGoDownwardsAlongTheEdgesSeventyApart) {
  struct Case {
    const char* what;
    std::vector<TidyNode> nodes;
    std::vector<TidyEdge> edges;
  };
  const Case cases[] = {
      {"a chain", {{"a", 240, 90}, {"b", 240, 90}, {"c", 240, 90}}, {{"a", "b"}, {"b", "c"}}},
      {"a chain given backwards", {{"c", 100, 40}, {"b", 100, 40}, {"a", 100, 40}}, {{"a", "b"}, {"b", "c"}}},
      {"a diamond of odd sizes",
       {{"top", 300, 120}, {"l", 120, 60}, {"r", 80, 200}, {"end", 50, 50}},
       {{"top", "l"}, {"top", "r"}, {"l", "end"}, {"r", "end"}}},
      {"unknown sizes", {{"a", 0, 0}, {"b", -5, 0}}, {{"a", "b"}}},
  };
  for (const Case& c : cases) {
    const auto boxes = laidOut(c.nodes, c.edges);
    for (const TidyEdge& edge : c.edges) {
      const Box& from = boxes.at(edge.source);
      const Box& to = boxes.at(edge.target);
      EXPECT_GE(to.top - from.bottom(), kTidyRankSeparation - kSlack) << c.what << ": " << edge.source << " → " << edge.target;
    }
  }
}

TEST(TidyLayout, NeighboursInARankStayFiftyApart) {
  // One parent over three children of different widths: one rank of three.
  const std::vector<TidyNode> nodes{{"p", 100, 40}, {"x", 200, 90}, {"y", 60, 30}, {"z", 130, 70}};
  const auto boxes = laidOut(nodes, {{"p", "x"}, {"p", "y"}, {"p", "z"}});
  std::vector<Box> rank{boxes.at("x"), boxes.at("y"), boxes.at("z")};
  std::sort(rank.begin(), rank.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  for (std::size_t i = 1; i < rank.size(); ++i) {
    EXPECT_GE(rank[i].left - rank[i - 1].right(), kTidyNodeSeparation - kSlack);
    // Dot centres a rank on one line: tops differ by half the height difference.
    const double middle = rank[i].top + rank[i].height / 2;
    EXPECT_NEAR(middle, rank[0].top + rank[0].height / 2, kSlack);
  }
  // The whole rank sits below the parent.
  for (const Box& child : rank) EXPECT_GE(child.top - boxes.at("p").bottom(), kTidyRankSeparation - kSlack);
}

TEST(TidyLayout, UnconnectedPartsAreLaidOutApart) {
  const std::vector<TidyNode> nodes{{"a1", 240, 90}, {"a2", 240, 90}, {"b1", 180, 90},
                                    {"b2", 180, 90}, {"lone", 320, 220}};
  const auto boxes = laidOut(nodes, {{"a1", "a2"}, {"b1", "b2"}});
  for (auto first = boxes.begin(); first != boxes.end(); ++first) {
    for (auto second = std::next(first); second != boxes.end(); ++second) {
      EXPECT_FALSE(overlap(first->second, second->second)) << first->first << " and " << second->first;
    }
  }
  // The parts stand side by side, not one inside another's span.
  const auto span = [&](std::initializer_list<const char*> ids) {
    double left = 1e9;
    double right = -1e9;
    for (const char* id : ids) {
      left = std::min(left, boxes.at(id).left);
      right = std::max(right, boxes.at(id).right());
    }
    return std::pair{left, right};
  };
  const auto a = span({"a1", "a2"});
  const auto b = span({"b1", "b2"});
  EXPECT_TRUE(a.second <= b.first || b.second <= a.first);
}

TEST(TidyLayout, AbsurdSizesAreBoundedNotFatal) {
  const std::vector<TidyNode> nodes{{"huge", 1e300, 1e300}, {"tiny", 1e-9, 0.5}, {"plain", 240, 90}};
  const auto positions = tidyLayout(nodes, {{"huge", "tiny"}, {"tiny", "plain"}});
  ASSERT_EQ(positions.size(), 3u);
  for (const CanvasPosition& p : positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.id;
  // The tiny node counts as 1 × 1 below the bounded huge one.
  EXPECT_GE(positions[1].y - (positions[0].y + kTidyMaxSide), kTidyRankSeparation - kSlack);
}

TEST(TidyLayout, FewerThanTwoNodesOrTooManyGiveNothing) {
  EXPECT_TRUE(tidyLayout({}, {}).empty());
  EXPECT_TRUE(tidyLayout({{"a", 10, 10}}, {{"a", "a"}}).empty());
  std::vector<TidyNode> many(kTidyMaxNodes + 1);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].id = std::to_string(i);
  EXPECT_TRUE(tidyLayout(many, {}).empty());
}

TEST(TidyLayout, StrayEdgesLoopsAndCyclesAreHandled) {
  const std::vector<TidyNode> nodes{{"a", 100, 50}, {"b", 100, 50}, {"c", 100, 50}};
  // A cycle, a loop and edges to nodes not given.
  const auto boxes = laidOut(nodes, {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"b", "a"}, {"a", "b"}, {"b", "b"}, {"a", "ghost"}, {"", "c"}});
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(overlap(boxes.at("a"), boxes.at("b")));
  EXPECT_FALSE(overlap(boxes.at("b"), boxes.at("c")));
  EXPECT_FALSE(overlap(boxes.at("a"), boxes.at("c")));
}

TEST(TidyLayout, ALargeTangledBoardLaysOutWithoutOverlapsAndMostEdgesDownwards) {
  // 250 nodes of the board's sizes (beyond 200 dot's placement is bounded in
  // rounds), a tree plus random edges (cycles and repeats among them), the
  // same on every run.
  std::mt19937 random(7);
  const double widths[] = {240, 180, 320, 220};
  const double heights[] = {90, 90, 220, 145};
  std::vector<TidyNode> nodes;
  for (int i = 0; i < 250; ++i) nodes.push_back({"n" + std::to_string(i), widths[random() % 4], heights[random() % 4]});
  std::vector<TidyEdge> edges;
  for (std::size_t i = 1; i < nodes.size(); ++i) edges.push_back({nodes[random() % i].id, nodes[i].id});
  for (int i = 0; i < 100; ++i) edges.push_back({nodes[random() % 250].id, nodes[random() % 250].id});
  const auto boxes = laidOut(nodes, edges);
  ASSERT_EQ(boxes.size(), nodes.size());
  std::size_t downwards = 0;
  for (const TidyEdge& edge : edges) downwards += boxes.at(edge.target).top > boxes.at(edge.source).bottom() ? 1 : 0;
  // Edges closing a cycle (and loops) cannot all point down; the rest do.
  EXPECT_GE(downwards, edges.size() * 3 / 4);
  for (auto first = boxes.begin(); first != boxes.end(); ++first) {
    for (auto second = std::next(first); second != boxes.end(); ++second) {
      ASSERT_FALSE(overlap(first->second, second->second)) << first->first << " and " << second->first;
    }
  }
}

TEST(TidyLayout, TheTopLeftCornerIsTheCentreLessHalfTheSize) {
  // Two nodes one above the other, centred on one vertical line.
  const auto boxes = laidOut({{"wide", 400, 100}, {"narrow", 100, 20}}, {{"wide", "narrow"}});
  const Box& wide = boxes.at("wide");
  const Box& narrow = boxes.at("narrow");
  EXPECT_NEAR(wide.left + wide.width / 2, narrow.left + narrow.width / 2, kSlack);
  EXPECT_NEAR(narrow.top - wide.bottom(), kTidyRankSeparation, kSlack);
  EXPECT_NEAR(wide.top, 0, kSlack);
}

}  // namespace
}  // namespace veltra
