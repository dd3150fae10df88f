// Imports of files a user may pick by mistake or on purpose: very large
// Markdown, binary data, text in another encoding. Each must give a document
// that can be stored (valid under the schema, strict UTF-8 JSON) and keep the
// readable text it contains.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "documents/document_schema.h"
#include "documents/document_text.h"
#include "documents/html_to_document.h"
#include "documents/markdown_import.h"

namespace veltra {
namespace {

using nlohmann::json;

// The document can be stored: valid, and its JSON text is strict UTF-8.
void expectStorable(const json& doc) {
  ASSERT_EQ(documentSchema().findViolation(doc), std::nullopt);
  std::string text;
  ASSERT_NO_THROW(text = doc.dump());
  EXPECT_EQ(json::parse(text), doc);
}

constexpr std::size_t kLargeMarkdownBytes = 5 * 1024 * 1024;

TEST(ImportRobustness, FiveMegabyteMarkdownImportsWhole) {
  const std::string section =
      "## Section\n\nA paragraph with **bold**, *emphasis*, `code` and a [link](https://example.com).\n\n"
      "- item one\n- item two\n  - nested\n- [ ] open\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
      "```\ncode block\n```\n\n> a quote\n\n";
  std::string markdown = "# Big file\n\n";
  int sections = 0;
  while (markdown.size() < kLargeMarkdownBytes) {
    markdown += section;
    ++sections;
  }
  markdown += "Last line marker-5mb\n";

  const json doc = markdownToDocument(markdown);
  expectStorable(doc);
  const auto headings = documentHeadings(doc);
  EXPECT_EQ(headings.size(), static_cast<std::size_t>(sections) + 1);
  EXPECT_NE(documentPlainText(doc).find("marker-5mb"), std::string::npos);
  EXPECT_EQ(doc.dump().find("taskHighlight"), std::string::npos);
}

TEST(ImportRobustness, BinaryGarbageImportsAsText) {
  std::mt19937 random(5150);
  std::string garbage;
  for (int i = 0; i < 64 * 1024; ++i) garbage.push_back(static_cast<char>(random() % 256));
  for (int byte = 0; byte < 256; ++byte) garbage.push_back(static_cast<char>(byte));
  garbage.insert(garbage.size() / 2, "\n\nreadable-marker\n\n");

  const json fromMarkdown = markdownToDocument(garbage);
  expectStorable(fromMarkdown);
  EXPECT_NE(documentPlainText(fromMarkdown).find("readable-marker"), std::string::npos);

  const json fromHtml = htmlToDocument(garbage);
  expectStorable(fromHtml);
  EXPECT_NE(documentPlainText(fromHtml).find("readable-marker"), std::string::npos);
}

TEST(ImportRobustness, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* what;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"Latin-1 text", "caf\xe9 na\xefve"},
      {"truncated sequence", "ab\xe2\x82"},
      {"overlong slash", "a\xc0\xafz"},
      {"encoded surrogate", "a\xed\xa0\x80z"},
      {"NUL bytes", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json markdown = markdownToDocument(c.input);
    expectStorable(markdown);
    const json html = htmlToDocument(c.input);
    expectStorable(html);
    const std::string text = documentPlainText(markdown);
    EXPECT_EQ(text.front(), c.input.front());
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace veltra
