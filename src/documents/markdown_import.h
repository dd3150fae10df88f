#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Markdown → document: GitHub-flavoured Markdown rendered to HTML, cleaned up,
// then parsed with the document schema. Import never creates tasks: task
// marks are not read, and checkbox lists become checklists.

namespace veltra {

// `text` without a leading byte-order mark and without a leading front-matter
// block ("---" line, at least one line break, closing "---" line).
std::string stripFrontmatter(std::string_view text);

// The clean-up pass over rendered HTML: lists whose every item holds a
// checkbox become checklists (the checkboxes removed), images become their
// Markdown text. Returns the body's inner HTML.
std::string postProcessHtml(std::string_view html);

// Markdown → HTML before the clean-up pass: front matter stripped, GitHub mode
// (tables, strikethrough, task-list checkboxes, autolinks, raw HTML passed
// through), soft line breaks kept as spaces.
std::string renderMarkdownHtml(std::string_view markdown);

// Markdown → HTML ready for the schema's parser: renderMarkdownHtml, then
// postProcessHtml.
std::string markdownToPmHtml(std::string_view markdown);

// A complete document (ending with a paragraph) from Markdown text.
nlohmann::json markdownToDocument(std::string_view markdown);

// Number of top-level elements in an HTML fragment (the count a user import
// reports as blocks).
int topLevelElementCount(std::string_view html);

}  // namespace veltra
