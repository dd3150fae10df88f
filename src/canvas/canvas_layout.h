#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "canvas/canvas_arrange.h"

namespace veltra {

// Tidy-up: a layered layout of the board's top-level nodes (Graphviz dot,
// top to bottom), in canvas units.

inline constexpr double kTidyRankSeparation = 70;  // between the ranks
inline constexpr double kTidyNodeSeparation = 50;  // between neighbours in a rank
inline constexpr double kTidyDefaultWidth = 240;
inline constexpr double kTidyDefaultHeight = 90;
// Beyond these the layout is refused rather than left to run for minutes
// (2,000 nodes and 3,000 edges take about 8 s).
inline constexpr std::size_t kTidyMaxNodes = 2'000;
inline constexpr std::size_t kTidyMaxEdges = 4'000;
// Larger sizes are laid out as this (dot's coordinates stay finite).
inline constexpr double kTidyMaxSide = 100'000;

struct TidyNode {
  std::string id;
  // Measured size; 0 or less when unknown (then 240 × 90 is used).
  double width = 0;
  double height = 0;
};

struct TidyEdge {
  std::string source;
  std::string target;
};

// New top-left corners (laid-out centre minus half the size) of the nodes,
// in the given order: ranks run downwards along the edges, 70 units apart,
// neighbours in a rank 50 apart, unconnected parts laid out apart. Sizes
// below 1 × 1 count as 1 × 1, above kTidyMaxSide as kTidyMaxSide. Edges
// naming a node not given (or a node repeated under its id: the first one
// counts) are left out, as are loops; cycles are broken by a depth-first
// search from the nodes in order. Above 200 nodes the placement within
// ranks is bounded in rounds (about 2 s for 1,000 nodes), above 1,000 the
// crossing reduction too. Nothing for fewer
// than two nodes or more than kTidyMaxNodes nodes or kTidyMaxEdges edges.
// Safe to call from any thread: calls into Graphviz are serialised, as its
// state is global.
std::vector<CanvasPosition> tidyLayout(const std::vector<TidyNode>& nodes, const std::vector<TidyEdge>& edges);

}  // namespace veltra
