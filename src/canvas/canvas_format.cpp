/*
 * Rebuilds a canvas from loosely typed JSON, copying only the keys it knows and replacing or
 * dropping values of the wrong type. Reading and writing share normalCanvas and differ in one
 * flag, which decides whether missing sizes are filled in. normalCanvas collects the frame ids,
 * then builds nodes, edges, viewport and settings through small helpers that accept a null or
 * mistyped value. The input is never changed, and the only shared data is constant.
 */
#include "canvas/canvas_format.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "core/css_color.h"

namespace veltra {
namespace {

using nlohmann::json;

struct NodeKind {
  std::string_view type;
  double width = 0;   // default width when reading; 0 = none
  double height = 0;  // default height when reading; 0 = automatic
};

// The first entry is also what kindOf falls back to, so note must stay in front.
constexpr std::array<NodeKind, 5> kNodeKinds{{
    {"note", 180, 90},
    {"taskCard", 240, 0},
    {"projectCard", 240, 0},
    {"frame", 320, 220},
    {"image", 220, 0},
}};

const NodeKind& kindOf(const json& type) {
  if (type.is_string()) {
    const auto& text = type.get_ref<const std::string&>();
    for (const NodeKind& kind : kNodeKinds) {
      if (kind.type == text) return kind;
    }
  }
  return kNodeKinds[0];
}

// Gives a shared null for a missing key or a non-object, so lookups can be chained without checks.
// The result refers into `object`, which must outlive it.
const json& member(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string textOr(const json& value, std::string_view fallback) {
  return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

// Ids are strings; a number stands for its decimal text so that edges naming
// it still meet their node.
std::string idText(const json& value) {
  // The number 7 becomes "7", but 7.0 becomes "7.0" and does not match it. Any other kind of value
  // gives an empty id, and its node or edge is still kept.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

std::string colorOr(const json& value, std::string_view fallback) {
  if (value.is_string()) {
    if (auto color = cssColorOrNull(value.get_ref<const std::string&>())) return *color;
  }
  return std::string(fallback);
}

bool isPositiveNumber(const json& value) { return value.is_number() && value.get<double>() > 0; }

// Returns the stored value itself, so an integer stays an integer.
json numberOr(const json& value, double fallback) { return value.is_number() ? value : json(fallback); }

// Builds the data anew for the given type, so keys not listed here are lost. `type` comes from
// kNodeKinds; the last return serves notes, and with them all unknown types.
json nodeData(std::string_view type, const json& data) {
  if (type == "taskCard") {
    return {{"taskId", idText(member(data, "taskId"))}, {"projectId", idText(member(data, "projectId"))}};
  }
  if (type == "projectCard") return {{"projectId", idText(member(data, "projectId"))}};
  if (type == "frame") {
    return {{"title", textOr(member(data, "title"), "")}, {"color", colorOr(member(data, "color"), kFrameColor)}};
  }
  if (type == "image") return {{"ref", textOr(member(data, "ref"), "")}};
  return {{"text", textOr(member(data, "text"), "")}, {"color", colorOr(member(data, "color"), kNoteColor)}};
}

json normalNode(const json& stored, bool defaultSizes, const std::set<std::string, std::less<>>& frameIds) {
  const NodeKind& kind = kindOf(member(stored, "type"));
  const json& position = member(stored, "position");
  json node = {{"id", idText(member(stored, "id"))},
               {"type", kind.type},
               {"position", {{"x", numberOr(member(position, "x"), 0)}, {"y", numberOr(member(position, "y"), 0)}}},
               {"data", nodeData(kind.type, member(stored, "data"))}};
  // A note stored with width -5 gets 180 when defaults are on and no width key when they are off.
  // A taskCard without a height gets no key either way, as its default is 0.
  const auto size = [&](const char* key, double fallback) {
    const json& value = member(stored, key);
    if (isPositiveNumber(value)) {
      node[key] = value;
    } else if (defaultSizes && fallback > 0) {
      node[key] = fallback;
    }
  };
  size("width", kind.width);
  size("height", kind.height);
  const json& parent = member(stored, "parentId");
  // Frames get no parent, so they cannot nest. The parent must be a string, since frameIds holds
  // ids as text.
  if (kind.type != "frame" && parent.is_string() && frameIds.contains(parent.get_ref<const std::string&>())) {
    node["parentId"] = parent;
  }
  return node;
}

std::string handleOrEmpty(const json& value) {
  for (std::string_view side : {"top", "right", "bottom", "left"}) {
    if (value.is_string() && value.get_ref<const std::string&>() == side) return std::string(side);
  }
  return "";
}

json normalEdgeStyle(const json& stored) {
  json style = json::object();
  if (const json& color = member(stored, "color"); color.is_string()) {
    if (auto css = cssColorOrNull(color.get_ref<const std::string&>())) style["color"] = *css;
  }
  // Only a real JSON true counts; 1 or "true" leaves the key out.
  if (member(stored, "dashed") == true) style["dashed"] = true;
  const json& type = member(stored, "type");
  if (type == "bezier" || type == "straight" || type == "smoothstep") style["type"] = type;
  return style;
}

// Optional keys are left out rather than written empty. The ends are not checked against the
// nodes, so an edge to an unknown node stays in the canvas.
json normalEdge(const json& stored) {
  json edge = {{"id", idText(member(stored, "id"))},
               {"source", idText(member(stored, "source"))},
               {"target", idText(member(stored, "target"))}};
  for (const char* key : {"sourceHandle", "targetHandle"}) {
    if (std::string handle = handleOrEmpty(member(stored, key)); !handle.empty()) edge[key] = std::move(handle);
  }
  if (const json& label = member(stored, "label"); label.is_string() && !label.get_ref<const std::string&>().empty()) {
    edge["label"] = label;
  }
  if (json style = normalEdgeStyle(member(stored, "style")); !style.empty()) edge["style"] = std::move(style);
  return edge;
}

// The first option doubles as the default, so the order of the list matters and it must not be
// empty: a width of "huge" among medium, thin and thick gives "medium".
std::string oneOf(const json& value, std::initializer_list<std::string_view> allowed) {
  for (std::string_view option : allowed) {
    if (value.is_string() && value.get_ref<const std::string&>() == option) return std::string(option);
  }
  return std::string(*allowed.begin());
}

json normalSettings(const json& stored) {
  const json& background = member(stored, "background");
  const json& edge = member(stored, "edge");
  json settings = {
      {"showProgress", member(stored, "showProgress") == true},
      {"background",
       {{"variant", oneOf(member(background, "variant"), {"dots", "lines", "none"})},
        {"color", colorOr(member(background, "color"), "")}}},
      {"edge",
       {{"color", colorOr(member(edge, "color"), "")},
        {"width", oneOf(member(edge, "width"), {"medium", "thin", "thick"})}}},
  };
  // Unlike the two colours above, which are written as "" when unusable, this key is left out.
  if (std::string handle = colorOr(member(stored, "handleColor"), ""); !handle.empty()) {
    settings["handleColor"] = std::move(handle);
  }
  return settings;
}

json normalViewport(const json& stored) {
  const json& zoom = member(stored, "zoom");
  return {{"x", numberOr(member(stored, "x"), 0)},
          {"y", numberOr(member(stored, "y"), 0)},
          {"zoom", isPositiveNumber(zoom) ? zoom : json(1)}};
}

json normalCanvas(const json& stored, bool defaultSizes) {
  const json& storedNodes = member(stored, "nodes");
  // The frame ids need a pass of their own, because a node may be stored ahead of the frame it
  // names as parent.
  std::set<std::string, std::less<>> frameIds;
  if (storedNodes.is_array()) {
    for (const json& node : storedNodes) {
      if (node.is_object() && member(node, "type") == "frame") frameIds.insert(idText(member(node, "id")));
    }
  }
  json frames = json::array();
  json others = json::array();
  if (storedNodes.is_array()) {
    // This `stored` is one node and hides the canvas of the same name until the loop ends.
    for (const json& stored : storedNodes) {
      if (!stored.is_object()) continue;
      json node = normalNode(stored, defaultSizes, frameIds);
      (node["type"] == "frame" ? frames : others).push_back(std::move(node));
    }
  }
  // Stored as note A, frame F, note B, the nodes come out as F, A, B; from here on `frames` holds
  // them all.
  for (json& node : others) frames.push_back(std::move(node));
  json edges = json::array();
  if (const json& storedEdges = member(stored, "edges"); storedEdges.is_array()) {
    for (const json& edge : storedEdges) {
      if (edge.is_object()) edges.push_back(normalEdge(edge));
    }
  }
  json canvas = {{"nodes", std::move(frames)}, {"edges", std::move(edges)}, {"viewport", normalViewport(member(stored, "viewport"))}};
  if (const json& settings = member(stored, "settings"); settings.is_object()) canvas["settings"] = normalSettings(settings);
  return canvas;
}

}  // namespace

json emptyCanvas() {
  return {{"nodes", json::array()}, {"edges", json::array()}, {"viewport", {{"x", 0}, {"y", 0}, {"zoom", 1}}}};
}

json readCanvas(const json& stored) { return stored.is_object() ? normalCanvas(stored, true) : emptyCanvas(); }

json writeCanvas(const json& board) { return board.is_object() ? normalCanvas(board, false) : emptyCanvas(); }

CanvasReading readStoredCanvas(const std::optional<JsonText>& stored) {
  // A null has to be caught here: further down it would fail the object test and be reported as
  // damaged.
  if (!stored || stored->isNull()) return {emptyCanvas(), false};
  const json parsed = stored->parse();
  if (!parsed.is_object()) return {emptyCanvas(), true};
  return {readCanvas(parsed), false};
}

}  // namespace veltra
