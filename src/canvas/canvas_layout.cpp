#include "canvas/canvas_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <string_view>

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
}

namespace veltra {
namespace {

// Graphviz measures in points and sizes nodes in inches; one canvas unit is
// laid out as one point.
constexpr double kPointsPerInch = 72;
// Up to this many nodes the placement is balanced to the end.
constexpr std::size_t kTidyBalancedNodes = 200;
// Beyond this many the crossing reduction is cut short as well.
constexpr std::size_t kTidyBoundedNodes = 1'000;

std::string inches(double points) { return std::to_string(points / kPointsPerInch); }

void setAttribute(void* object, const char* name, const std::string& value) {
  agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

struct GraphvizContextDeleter {
  void operator()(GVC_t* context) const { gvFreeContext(context); }
};
struct GraphDeleter {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};

// A context with only the dot layout, linked in: no plugin configuration
// is read and nothing is loaded at run time.
std::unique_ptr<GVC_t, GraphvizContextDeleter> dotContext() {
  static const lt_symlist_t kBuiltins[] = {
      {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
      {nullptr, nullptr},
  };
  return std::unique_ptr<GVC_t, GraphvizContextDeleter>(gvContextPlugins(kBuiltins, 0));
}

// Frees a layout made on the graph, even when the caller leaves early.
class LayoutGuard {
 public:
  LayoutGuard(GVC_t* context, Agraph_t* graph) : context_(context), graph_(graph) {}
  ~LayoutGuard() { gvFreeLayout(context_, graph_); }
  LayoutGuard(const LayoutGuard&) = delete;
  LayoutGuard& operator=(const LayoutGuard&) = delete;

 private:
  GVC_t* context_;
  Agraph_t* graph_;
};

double sizeOrDefault(double size, double fallback) {
  if (!(size > 0)) return fallback;
  return std::clamp(size, 1.0, kTidyMaxSide);
}

using IndexEdge = std::pair<std::size_t, std::size_t>;

// The edges with every cycle broken as dot would break it (a depth-first
// search from the nodes in order turns each edge back to a node still on
// its path around) and repeats dropped. Dot then reverses no edge itself:
// the dot of Graphviz 2.43 leaks the edges it reverses.
std::vector<IndexEdge> acyclicEdges(std::size_t nodeCount, const std::vector<IndexEdge>& edges) {
  std::vector<std::vector<std::size_t>> out(nodeCount);
  for (const auto& [from, to] : std::set<IndexEdge>(edges.begin(), edges.end())) out[from].push_back(to);
  enum class Mark { Unseen, OnPath, Done };
  std::vector<Mark> marks(nodeCount, Mark::Unseen);
  std::set<IndexEdge> kept;
  std::vector<IndexEdge> stack;  // (node, next neighbour to look at)
  for (std::size_t root = 0; root < nodeCount; ++root) {
    if (marks[root] != Mark::Unseen) continue;
    marks[root] = Mark::OnPath;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next == out[node].size()) {
        marks[node] = Mark::Done;
        stack.pop_back();
        continue;
      }
      const std::size_t to = out[node][next++];
      if (marks[to] == Mark::OnPath) {
        kept.insert({to, node});
      } else {
        kept.insert({node, to});
        if (marks[to] == Mark::Unseen) {
          marks[to] = Mark::OnPath;
          stack.push_back({to, 0});
        }
      }
    }
  }
  return {kept.begin(), kept.end()};
}

std::mutex& graphvizMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::vector<CanvasPosition> tidyLayout(const std::vector<TidyNode>& nodes, const std::vector<TidyEdge>& edges) {
  if (nodes.size() < 2 || nodes.size() > kTidyMaxNodes || edges.size() > kTidyMaxEdges) return {};
  struct Sized {
    double width;
    double height;
  };
  std::vector<Sized> sizes;
  sizes.reserve(nodes.size());
  std::map<std::string_view, std::size_t> indexOf;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    sizes.push_back({sizeOrDefault(nodes[i].width, kTidyDefaultWidth),
                     sizeOrDefault(nodes[i].height, kTidyDefaultHeight)});
    indexOf.try_emplace(nodes[i].id, i);
  }

  const std::lock_guard lock(graphvizMutex());
  const auto context = dotContext();
  if (!context) return {};
  const std::unique_ptr<Agraph_t, GraphDeleter> graph(agopen(const_cast<char*>("tidy"), Agdirected, nullptr));
  if (!graph) return {};
  setAttribute(graph.get(), "rankdir", "TB");
  setAttribute(graph.get(), "ranksep", inches(kTidyRankSeparation));
  setAttribute(graph.get(), "nodesep", inches(kTidyNodeSeparation));
  // Only the nodes' places are wanted: no edge routing.
  setAttribute(graph.get(), "splines", "none");
  // Dot's horizontal placement (network simplex) and crossing reduction take
  // most of the time on large boards: 48 s for 1,000 nodes and 1,500 edges
  // unbounded, 2 s when the placement stops after half as many rounds as
  // nodes. Stopping early keeps every separation, only balances less.
  if (nodes.size() > kTidyBalancedNodes) setAttribute(graph.get(), "nslimit", "0.5");
  if (nodes.size() > kTidyBoundedNodes) {
    setAttribute(graph.get(), "nslimit", "0.2");
    setAttribute(graph.get(), "mclimit", "0.3");
  }
  // Exact sizes: no label, no margin, no rounding up to a minimum size.
  agattr(graph.get(), AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
  agattr(graph.get(), AGNODE, const_cast<char*>("fixedsize"), const_cast<char*>("true"));
  agattr(graph.get(), AGNODE, const_cast<char*>("label"), const_cast<char*>(""));
  agattr(graph.get(), AGNODE, const_cast<char*>("width"), const_cast<char*>("1"));
  agattr(graph.get(), AGNODE, const_cast<char*>("height"), const_cast<char*>("1"));

  std::vector<Agnode_t*> laid(nodes.size(), nullptr);
  for (const auto& [id, index] : indexOf) {
    std::string name = std::to_string(index);
    Agnode_t* node = agnode(graph.get(), name.data(), 1);
    setAttribute(node, "width", inches(sizes[index].width));
    setAttribute(node, "height", inches(sizes[index].height));
    laid[index] = node;
  }
  std::vector<IndexEdge> links;
  for (const TidyEdge& edge : edges) {
    const auto from = indexOf.find(edge.source);
    const auto to = indexOf.find(edge.target);
    if (from == indexOf.end() || to == indexOf.end() || from->second == to->second) continue;
    links.push_back({from->second, to->second});
  }
  for (const auto& [from, to] : acyclicEdges(nodes.size(), links)) {
    agedge(graph.get(), laid[from], laid[to], nullptr, 1);
  }

  if (gvLayout(context.get(), graph.get(), "dot") != 0) return {};
  const LayoutGuard layout(context.get(), graph.get());
  // Graphviz's y axis points up: the top of the drawing is the box's top.
  const double top = GD_bb(graph.get()).UR.y;
  std::vector<CanvasPosition> positions;
  positions.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::size_t index = indexOf.at(nodes[i].id);
    const pointf centre = ND_coord(laid[index]);
    positions.push_back({nodes[i].id, centre.x - sizes[index].width / 2, top - centre.y - sizes[index].height / 2});
  }
  return positions;
}

}  // namespace veltra
