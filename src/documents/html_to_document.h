#pragma once

#include <gumbo.h>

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

class HtmlCleanup;

// htmlToDocument for a tree already parsed (`root` its `html` element; null
// gives a document with one empty paragraph). With `cleanup`, the tree is read
// as the clean-up pass would have written it: checklists as their HTML forms,
// images as their Markdown text, taken checkboxes left out.
nlohmann::json htmlTreeToDocument(const GumboNode* root, const HtmlParseOptions& options,
                                  const HtmlCleanup* cleanup = nullptr);

}  // namespace veltra
