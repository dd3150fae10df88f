/*
 * Turns board nodes and edges into clipboard text, and such text back into new nodes and edges.
 * Both directions pass the nodes through readCanvas, so ids are strings and positions are numbers
 * before anything else uses them. Nodes are handled before edges, because the ids gathered from
 * them decide which edges survive. Nothing is kept between calls.
 */
#include "canvas/canvas_clipboard.h"

#include <map>
#include <set>

#include "canvas/canvas_format.h"

namespace veltra {
namespace {

using nlohmann::json;

// The nodes as the board reads them (frames first, defaults filled).
json readNodes(const json& nodes) {
  return readCanvas({{"nodes", nodes.is_array() ? nodes : json::array()}})["nodes"];
}

}  // namespace

std::string canvasClipboardText(const json& nodes, const json& edges) {
  json copied = json::array();
  std::set<std::string, std::less<>> ids;
  for (json& node : readNodes(nodes)) {
    ids.insert(node["id"].get<std::string>());
    // Reading gives each type a default width, so the 0 is only a fallback; a height may be
    // missing, as for a taskCard stored without one.
    json style = {{"width", node.value("width", json(0))}};
    if (node.contains("height")) style["height"] = node["height"];
    copied.push_back({{"id", node["id"]},
                      {"type", node["type"]},
                      {"position", node["position"]},
                      {"style", std::move(style)},
                      {"data", node["data"]}});
  }
  json copiedEdges = json::array();
  if (edges.is_array()) {
    for (const json& edge : edges) {
      if (!edge.is_object()) continue;
      const json source = edge.value("source", json());
      const json target = edge.value("target", json());
      if (!source.is_string() || !target.is_string()) continue;
      if (!ids.contains(source.get<std::string>()) || !ids.contains(target.get<std::string>())) continue;
      copiedEdges.push_back({{"id", edge.value("id", json(""))}, {"source", source}, {"target", target}});
    }
  }
  return json{{"__veltra", "canvas"}, {"nodes", std::move(copied)}, {"edges", std::move(copiedEdges)}}.dump();
}

CanvasPaste pasteCanvasClipboard(std::string_view text, const IdGenerator& makeId) {
  const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Text that fails to parse gives a discarded value, which is not an object. That test must come
  // first, as value() throws on a non-object.
  if (!parsed.is_object() || parsed.value("__veltra", json()) != "canvas") return {};
  const auto nodesIt = parsed.find("nodes");
  const auto edgesIt = parsed.find("edges");
  if (nodesIt == parsed.end() || !nodesIt->is_array() || edgesIt == parsed.end() || !edgesIt->is_array()) return {};
  // Sizes travel in `style`; the reader takes them from `width` and `height`.
  json sized = json::array();
  for (const json& node : *nodesIt) {
    if (!node.is_object()) continue;
    json copy = node;
    // The reader would keep a parentId naming a frame in the same text, and it would still hold
    // the old id after the renaming below.
    copy.erase("parentId");
    const json style = node.value("style", json::object());
    if (style.is_object()) {
      // A size missing from the style becomes null, which the reader treats as unknown: a note
      // then gets 180 × 90.
      copy["width"] = style.value("width", json());
      copy["height"] = style.value("height", json());
    }
    sized.push_back(std::move(copy));
  }
  CanvasPaste paste;
  std::map<std::string, std::string, std::less<>> newIds;
  for (json& node : readNodes(sized)) {
    const std::string fresh = makeId(kDefaultIdLength);
    // When an id repeats, the first node read keeps the entry and receives the edges; later ones
    // still get their own fresh id.
    newIds.try_emplace(node["id"].get<std::string>(), fresh);
    node["id"] = fresh;
    for (const char* axis : {"x", "y"}) node["position"][axis] = node["position"][axis].get<double>() + kPasteOffset;
    paste.nodes.push_back(std::move(node));
  }
  if (paste.nodes.empty()) return {};
  for (const json& edge : *edgesIt) {
    if (!edge.is_object()) continue;
    const json source = edge.value("source", json());
    const json target = edge.value("target", json());
    if (!source.is_string() || !target.is_string()) continue;
    const auto from = newIds.find(source.get<std::string>());
    const auto to = newIds.find(target.get<std::string>());
    if (from == newIds.end() || to == newIds.end()) continue;
    paste.edges.push_back({{"id", makeId(kDefaultIdLength)}, {"source", from->second}, {"target", to->second}});
  }
  return paste;
}

}  // namespace veltra
