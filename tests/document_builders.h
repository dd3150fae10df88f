/*
 * Composes a document from the inside out: marks go into text nodes, those into `node` or
 * `paragraph`, and the finished blocks into `doc`.
 */
#pragma once

// Builders for document JSON in tests: nodes and marks exactly as written,
// with no attribute defaults added.

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace veltra::test {

using nlohmann::json;

inline json text(const std::string& value, json marks = json::array()) {
  json node{{"type", "text"}, {"text", value}};
  // Empty marks leave the key out, so the result equals a node written without `marks`.
  if (!marks.empty()) node["marks"] = std::move(marks);
  return node;
}

inline json node(const std::string& type, json content = json::array(),
                 json attrs = json::object()) {
  json result{{"type", type}};
  if (!attrs.empty()) result["attrs"] = std::move(attrs);
  if (!content.empty()) result["content"] = std::move(content);
  return result;
}

inline json mark(const std::string& type, json attrs = json::object()) {
  json result{{"type", type}};
  if (!attrs.empty()) result["attrs"] = std::move(attrs);
  return result;
}

inline json paragraph(json content = json::array()) {
  return node("paragraph", std::move(content));
}

// Unlike `node`, keeps `content` even when there are no blocks.
inline json doc(json blocks) { return json{{"type", "doc"}, {"content", std::move(blocks)}}; }

}  // namespace veltra::test
