// Tidy-up of large boards: the engine time of one layout (Graphviz dot) of
// 1,000 nodes and 1,500 edges (and of 200 and 300, the largest board laid out
// without a bound on dot's placement rounds), and reading and writing the
// large board.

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

// Cards, notes and frames of the board's sizes; a tree joining all of them
// plus edges between random pairs (some closing cycles) up to `edgeCount`,
// the same on every run.
Board generatedBoard(std::size_t nodeCount = kNodes, std::size_t edgeCount = kEdges) {
  std::mt19937 random(20261216);
  const double widths[] = {240, 180, 320, 220};
  const double heights[] = {90, 90, 220, 145};
  Board board;
  for (std::size_t i = 0; i < nodeCount; ++i) {
    const std::size_t kind = random() % 4;
    board.nodes.push_back({std::to_string(i), widths[kind], heights[kind]});
  }
  for (std::size_t i = 1; i < nodeCount; ++i) {
    board.edges.push_back({board.nodes[random() % i].id, board.nodes[i].id});
  }
  while (board.edges.size() < edgeCount) {
    board.edges.push_back({board.nodes[random() % nodeCount].id, board.nodes[random() % nodeCount].id});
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
                     {"data", {{"text", std::to_string(i)}, {"color", "#fde68a"}}}});
  }
  nlohmann::json edges = nlohmann::json::array();
  for (std::size_t i = 0; i < board.edges.size(); ++i) {
    edges.push_back({{"id", std::to_string(kNodes + i)}, {"source", board.edges[i].source}, {"target", board.edges[i].target}});
  }
  return {{"nodes", nodes}, {"edges", edges}, {"viewport", {{"x", 0}, {"y", 0}, {"zoom", 1}}}};
}

// Arguments: nodes, edges.
void BM_TidyUp(benchmark::State& state) {
  const Board board = generatedBoard(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(tidyLayout(board.nodes, board.edges));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadAndWriteBoard1000Nodes(benchmark::State& state) {
  const nlohmann::json stored = storedBoard(generatedBoard());
  for (auto _ : state) benchmark::DoNotOptimize(writeCanvas(readCanvas(stored)));
  state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(BM_TidyUp)->Args({200, 300})->Args({1'000, 1'500})->Args({2'000, 3'000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteBoard1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
