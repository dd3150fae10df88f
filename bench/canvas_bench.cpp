// Tidy-up of a large board: the engine time of one layout (Graphviz dot)
// of 1,000 nodes and 1,500 edges, and reading and writing that board.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "canvas/canvas_format.h"
#include "canvas/canvas_layout.h"

namespace veltra::bench {
namespace {

constexpr std::size_t kNodes = 1'000;
constexpr std::size_t kEdges = 1'500;

struct Board {
  std::vector<TidyNode> nodes;
  std::vector<TidyEdge> edges;
};

// Cards, notes and frames of the board's sizes; a tree joining most of them
// (999 edges) plus 501 edges between random pairs (some closing cycles), the
// same on every run.
Board generatedBoard() {
  std::mt19937 random(20261216);
  const double widths[] = {240, 180, 320, 220};
  const double heights[] = {90, 90, 220, 145};
  Board board;
  for (std::size_t i = 0; i < kNodes; ++i) {
    const std::size_t kind = random() % 4;
    board.nodes.push_back({"n" + std::to_string(i), widths[kind], heights[kind]});
  }
  for (std::size_t i = 1; i < kNodes; ++i) {
    board.edges.push_back({board.nodes[random() % i].id, board.nodes[i].id});
  }
  while (board.edges.size() < kEdges) {
    board.edges.push_back({board.nodes[random() % kNodes].id, board.nodes[random() % kNodes].id});
  }
  return board;
}

nlohmann::json storedBoard(const Board& board) {
  nlohmann::json nodes = nlohmann::json::array();
  for (std::size_t i = 0; i < board.nodes.size(); ++i) {
    nodes.push_back({{"id", board.nodes[i].id},
                     {"type", i % 10 == 0 ? "frame" : "note"},
                     {"position", {{"x", i * 13 % 4000}, {"y", i * 7 % 3000}}},
                     {"width", board.nodes[i].width},
                     {"height", board.nodes[i].height},
                     {"data", {{"text", "note " + std::to_string(i)}, {"color", "#fde68a"}}}});
  }
  nlohmann::json edges = nlohmann::json::array();
  for (std::size_t i = 0; i < board.edges.size(); ++i) {
    edges.push_back({{"id", "e" + std::to_string(i)}, {"source", board.edges[i].source}, {"target", board.edges[i].target}});
  }
  return {{"nodes", nodes}, {"edges", edges}, {"viewport", {{"x", 0}, {"y", 0}, {"zoom", 1}}}};
}

void BM_TidyUp1000Nodes1500Edges(benchmark::State& state) {
  const Board board = generatedBoard();
  for (auto _ : state) benchmark::DoNotOptimize(tidyLayout(board.nodes, board.edges));
  state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_ReadAndWriteBoard1000Nodes(benchmark::State& state) {
  const nlohmann::json stored = storedBoard(generatedBoard());
  for (auto _ : state) benchmark::DoNotOptimize(writeCanvas(readCanvas(stored)));
  state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(BM_TidyUp1000Nodes1500Edges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteBoard1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
