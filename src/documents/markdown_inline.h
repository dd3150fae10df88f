#pragma once

#include <string>
#include <string_view>

// One run of inline Markdown (a paragraph, a heading, a table cell) built from
// the document's text and the exporter's own syntax. The text is escaped only
// where a character would otherwise read as Markdown in its place, so that an
// import gives the same text back.

namespace veltra {

// Where the run stands in its block.
struct InlinePlace {
  // The run begins a line of block content (a paragraph, not a heading's text
  // or the words after a callout's emoji).
  bool startsLine = true;
  // The run cannot hold a line break (a heading, a table cell): line feeds in
  // the text become spaces.
  bool singleLine = false;
  // The run is a heading's text, whose trailing "#"s would close it.
  bool heading = false;
};

class InlineMarkdown {
 public:
  explicit InlineMarkdown(InlinePlace place) : place_(place) {}

  // Markdown written as is (delimiters, a link's target, a hard break).
  void syntax(std::string_view markdown);
  // Document text, escaped where it would read as Markdown. Whitespace runs
  // holding a line break become one line feed (a space in a single-line run).
  void text(std::string_view text);
  // `code` as a code span whose delimiters are longer than any backtick run
  // inside it.
  void codeSpan(std::string_view code);
  // Text between these two calls is a link's text; `href` is its target.
  void openLink();
  void closeLink(std::string_view href);

  // The Markdown of the run.
  std::string markdown() const;

 private:
  void append(std::string_view chars, char kind);

  InlinePlace place_;
  int linkDepth_ = 0;
  std::string chars_;
  // One kind per byte of chars_: syntax, text, text inside a link, code.
  std::string kinds_;
};

// A fenced code block: a fence longer than any run of the fence character in
// `code` (backticks, or tildes when the language holds a backtick).
std::string fencedCodeBlock(std::string_view language, std::string_view code);

}  // namespace veltra
