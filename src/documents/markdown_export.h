#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Document → Markdown: plain and lossy (tasks, colours, underline and image
// data are not represented). Works on stored JSON; unknown nodes are skipped.

namespace veltra {

// The document as Markdown text, ending with one line feed.
std::string docToMarkdown(const nlohmann::json& doc);

// `doc` without its first block when that block is a level-1 heading whose
// trimmed text is non-empty and equals the trimmed `projectName`.
nlohmann::json stripTitleHeading(const nlohmann::json& doc, std::string_view projectName);

// File name stem for a project: characters not allowed in file names become
// "-", whitespace collapses, "project" when nothing is left, at most 100
// characters.
std::string markdownFileName(std::string_view projectName);

// The text of an exported project file: a level-1 heading with the name
// ("Untitled" when empty), a blank line, then the body without a repeated
// title heading.
std::string projectMarkdownText(std::string_view projectName, const nlohmann::json& doc);

}  // namespace veltra
