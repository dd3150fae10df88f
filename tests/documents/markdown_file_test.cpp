/*
 * Checks the two functions that prepare a Markdown file for insertion. markdownFileText accepts or
 * refuses raw bytes, and what it accepts comes back byte for byte, with its byte order mark and
 * line endings. markdownInsertion turns text into blocks and a block count, and it is there that
 * the mark and the front matter are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "documents/markdown_file.h"

namespace veltra {
namespace {

using nlohmann::json;

TEST(MarkdownFile, TextFilesPassAndBinaryBytesDoNot) {
  EXPECT_EQ(markdownFileText("# Title\r\n\tтекст\f\n"), "# Title\r\n\tтекст\f\n");
  EXPECT_EQ(markdownFileText("\xEF\xBB\xBF# BOM"), "\xEF\xBB\xBF# BOM");
  EXPECT_EQ(markdownFileText(""), "");

  // The length of 9 keeps the zero byte and what follows it; without it the string would end at
  // "text" and pass.
  EXPECT_FALSE(markdownFileText(std::string("text\0more", 9)));
  EXPECT_FALSE(markdownFileText("caf\xE9"));            // Latin-1, not UTF-8
  EXPECT_FALSE(markdownFileText("\x89PNG\r\n\x1a\n"));  // a picture
  EXPECT_FALSE(markdownFileText("\x1b[31mred"));
  // One byte over the limit is refused.
  EXPECT_FALSE(markdownFileText(std::string(kMaxMarkdownFileBytes + 1, 'a')));
}

TEST(MarkdownFile, InsertionSkipsByteOrderMarkAndFrontMatter) {
  const MarkdownInsertion insertion = markdownInsertion(
      "\xEF\xBB\xBF---\r\ntitle: Notes\r\ntags: [a]\r\n---\r\n# Heading\r\n\r\nBody *text*.\r\n");
  EXPECT_EQ(insertion.blocks, 2);
  ASSERT_EQ(insertion.content.size(), 2u);
  EXPECT_EQ(insertion.content[0]["type"], "heading");
  EXPECT_EQ(insertion.content[0]["content"][0]["text"], "Heading");
  EXPECT_EQ(insertion.content[1]["type"], "paragraph");
  // The text ends at the emphasis, because the italic word is a node of its own.
  EXPECT_EQ(insertion.content[1]["content"][0]["text"], "Body ");
  const std::string dumped = insertion.content.dump();
  EXPECT_EQ(dumped.find("title: Notes"), std::string::npos);
  EXPECT_EQ(dumped.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST(MarkdownFile, NothingToInsertReportsZeroBlocks) {
  for (const char* markdown : {"", "\n\n", "---\nonly: front matter\n---\n"}) {
    const MarkdownInsertion insertion = markdownInsertion(markdown);
    EXPECT_EQ(insertion.blocks, 0) << markdown;
    EXPECT_TRUE(insertion.content.empty()) << markdown;
  }
}

TEST(MarkdownFile, CheckboxListsBecomeChecklistsWithoutTasks) {
  const MarkdownInsertion insertion =
      markdownInsertion("- [ ] open\n- [x] done\n\n<mark data-task-id=\"t1\">not a task</mark>\n");
  ASSERT_GE(insertion.content.size(), 1u);
  EXPECT_EQ(insertion.content[0]["type"], "taskList");
  EXPECT_EQ(insertion.content[0]["content"][1]["attrs"]["checked"], true);
  EXPECT_EQ(insertion.content.dump().find("taskHighlight"), std::string::npos);
}

}  // namespace
}  // namespace veltra
