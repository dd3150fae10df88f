#pragma once

// Builders for document JSON in the form the parsers produce: every node and
// mark carries the schema's attribute defaults.

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "documents/document_schema.h"

namespace veltra::test::schema {

using nlohmann::json;

inline json node(const std::string& type, json content = json::array(),
                 json attrs = json::object()) {
  json result = documentSchema().makeNode(type, attrs);
  if (!content.empty()) result["content"] = std::move(content);
  return result;
}

inline json paragraph(json content = json::array()) {
  return node("paragraph", std::move(content));
}

inline json mark(const std::string& type, json attrs = json::object()) {
  return documentSchema().makeMark(type, attrs);
}

}  // namespace veltra::test::schema
