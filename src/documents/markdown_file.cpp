/*
 * Checks imported bytes and, separately, converts Markdown into insertable blocks; neither
 * function calls the other.
 */
#include "documents/markdown_file.h"

#include "documents/rendered_markdown.h"
#include "documents/utf8_text.h"

namespace veltra {

namespace {

// Takes unsigned char: as negative signed values, UTF-8 bytes from 0x80 up would fall below 0x20
// and be rejected.
bool isBinaryControl(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r';
}

}  // namespace

std::optional<std::string> markdownFileText(std::string_view bytes) {
  if (bytes.size() > kMaxMarkdownFileBytes) return std::nullopt;
  for (const char c : bytes) {
    if (isBinaryControl(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string text = validUtf8(bytes);
  // A difference means validUtf8 changed the input, so the file is refused rather than imported
  // altered.
  if (text != bytes) return std::nullopt;
  return text;
}

MarkdownInsertion markdownInsertion(std::string_view markdown) {
  const RenderedMarkdown rendered(markdown);
  MarkdownInsertion insertion;
  insertion.blocks = rendered.topLevelElementCount();
  if (insertion.blocks == 0) return insertion;
  nlohmann::json document = rendered.document({.keepTaskMarks = false});
  // If no content array is found, content stays empty while blocks keeps its count.
  if (auto content = document.find("content"); content != document.end() && content->is_array()) {
    insertion.content = std::move(*content);
  }
  return insertion;
}

}  // namespace veltra
