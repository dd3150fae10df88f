#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A Markdown file the user imports into the open document: its bytes checked
// to be text, then turned into blocks to insert at the caret.

namespace veltra {

// Largest Markdown file an import reads.
inline constexpr std::size_t kMaxMarkdownFileBytes = 16 * 1024 * 1024;

// The file's text when the bytes are UTF-8 text within kMaxMarkdownFileBytes;
// nullopt for invalid UTF-8 and for bytes no text file holds (NUL and the
// control characters other than tab, line and page breaks).
std::optional<std::string> markdownFileText(std::string_view bytes);

// What importing Markdown at the caret inserts: the top-level blocks (no
// trailing paragraph is added; empty when nothing was produced) and the count
// of top-level HTML elements the conversion made, which the user is told.
struct MarkdownInsertion {
  nlohmann::json content = nlohmann::json::array();
  int blocks = 0;
};

MarkdownInsertion markdownInsertion(std::string_view markdown);

}  // namespace veltra
