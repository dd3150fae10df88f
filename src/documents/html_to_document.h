#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace veltra {

struct HtmlParseOptions {
  // Whether `mark[data-task-id]` / `mark.task-highlight` become task marks;
  // imports that must not create tasks turn this off (the text stays).
  bool keepTaskMarks = true;
};

// Parses HTML (a fragment or a whole page) into a document of the program's
// schema: elements of the schema's HTML forms become their nodes and marks,
// other elements keep only their content, script/style/noscript/object/title
// are dropped with their content, and content that does not fit where it
// stands is wrapped or lifted the way a schema-driven parser places it. Any
// input, including binary or deeply nested data, yields a valid document with
// at least one block; nesting beyond a fixed depth is flattened to its text.
nlohmann::json htmlToDocument(std::string_view html, const HtmlParseOptions& options = {});

}  // namespace veltra
