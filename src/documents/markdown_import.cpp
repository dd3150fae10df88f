#include "documents/markdown_import.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/document_ops.h"
#include "documents/parsed_html.h"
#include "documents/rendered_markdown.h"
#include "documents/utf8_text.h"

namespace veltra {

namespace {

struct ParserDeleter {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct BufferDeleter {
  void operator()(char* text) const { std::free(text); }
};

// Length of a fence line "---" at `pos` including its line end, or 0. An
// opening fence needs a line break; a closing one may end the text.
std::size_t fenceLength(std::string_view text, std::size_t pos, bool mayEndText) {
  if (text.substr(pos, 3) != "---") return 0;
  const std::string_view rest = text.substr(pos + 3);
  if (rest.starts_with("\n")) return 4;
  if (rest.starts_with("\r\n")) return 5;
  return mayEndText && rest.empty() ? 3 : 0;
}

// The table extension's cost grows with the square of a row's cell count, so
// a line with more cells than any real table gets its pipes escaped (they
// still read as "|") instead of being tried as a table row.
constexpr std::size_t kMaxTableCells = 256;

// The Markdown parser's cost also grows with the square of block quote depth
// on a line; quotes nested deeper than this are flattened to this depth.
constexpr std::size_t kMaxQuoteDepth = 64;

std::string withBoundedQuoteDepth(std::string_view markdown) {
  std::string out;
  out.reserve(markdown.size());
  std::size_t start = 0;
  while (start < markdown.size()) {
    std::size_t end = markdown.find('\n', start);
    end = end == std::string_view::npos ? markdown.size() : end + 1;
    const std::string_view line = markdown.substr(start, end - start);
    std::size_t markers = 0;
    std::size_t i = 0;
    for (; i < line.size() && (line[i] == '>' || line[i] == ' ' || line[i] == '\t'); ++i) {
      if (line[i] == '>' && ++markers > kMaxQuoteDepth) continue;
      out.push_back(line[i]);
    }
    out.append(line.substr(i));
    start = end;
  }
  return out;
}

std::string withOversizedRowsEscaped(std::string_view markdown) {
  std::string out;
  out.reserve(markdown.size());
  std::size_t start = 0;
  while (start < markdown.size()) {
    std::size_t end = markdown.find('\n', start);
    end = end == std::string_view::npos ? markdown.size() : end + 1;
    const std::string_view line = markdown.substr(start, end - start);
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '|')) <= kMaxTableCells) {
      out.append(line);
    } else {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|' && (i == 0 || line[i - 1] != '\\')) out.push_back('\\');
        out.push_back(line[i]);
      }
    }
    start = end;
  }
  return out;
}

std::string renderGithubHtml(std::string_view markdown) {
  // The extension registry of cmark-gfm is process-wide; registering is
  // idempotent but not thread-safe.
  static std::once_flag registered;
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

  // Raw HTML passes through: the schema's parser decides what it becomes.
  const int options = CMARK_OPT_UNSAFE | CMARK_OPT_VALIDATE_UTF8 | CMARK_OPT_STRIKETHROUGH_DOUBLE_TILDE;
  const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(options));
  for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
      cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
  }
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  const std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
  const std::unique_ptr<char, BufferDeleter> html(
      cmark_render_html(document.get(), options, cmark_parser_get_syntax_extensions(parser.get())));
  return html ? std::string(html.get()) : std::string();
}

}  // namespace

std::string stripFrontmatter(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t opening = fenceLength(text, 0, false);
  if (opening == 0) return std::string(text);
  // The closing fence starts a line after at least one line break.
  for (std::size_t pos = text.find('\n', opening); pos != std::string_view::npos; pos = text.find('\n', pos + 1)) {
    if (const std::size_t closing = fenceLength(text, pos + 1, true)) {
      return std::string(text.substr(pos + 1 + closing));
    }
  }
  return std::string(text);
}

std::string renderMarkdownHtml(std::string_view markdown) {
  return renderGithubHtml(withOversizedRowsEscaped(withBoundedQuoteDepth(stripFrontmatter(validUtf8(markdown)))));
}

std::string markdownToPmHtml(std::string_view markdown) { return postProcessHtml(renderMarkdownHtml(markdown)); }

nlohmann::json markdownToDocument(std::string_view markdown) {
  return ensureTrailingParagraph(RenderedMarkdown(markdown).document({.keepTaskMarks = false}));
}

int topLevelElementCount(std::string_view html) {
  return static_cast<int>(ParsedHtml(html).bodyElements().size());
}

}  // namespace veltra
