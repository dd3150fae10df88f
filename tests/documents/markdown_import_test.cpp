/*
 * Checks the way from Markdown to a schema-valid document, first in stages and then as a whole.
 * stripFrontmatter cleans the start of the text, postProcessHtml rewrites checklists and images in
 * HTML, and markdownToDocument covers the full path. The table of constructs goes through
 * importedBlocks, which validates a result before handing out its blocks. Another test compares
 * the direct import with parsing the cleaned HTML, so a change to one route has to be matched in
 * the other. Random, deeply nested and oversized input has to give valid documents too.
 */
#include "documents/markdown_import.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "document_builders.h"
#include "documents/document_schema.h"
#include "documents/html_to_document.h"
#include "documents/markdown_file.h"
#include "documents/schema_builders.h"

namespace veltra {
// Named: its builders are the schema's, not the plain ones other test files use.
namespace markdown_import_test {

using nlohmann::json;
using test::text;
using test::schema::node;
using test::schema::mark;
using test::schema::paragraph;

// The document's blocks without the trailing empty paragraph import adds.
json importedBlocks(const std::string& markdown) {
  json doc = markdownToDocument(markdown);
  EXPECT_EQ(documentSchema().findViolation(doc), std::nullopt) << doc.dump();
  json blocks = doc["content"];
  // The size check leaves a document that is just one empty paragraph as it is, so that block
  // stays visible to callers.
  if (blocks.size() > 1 && blocks.back() == paragraph()) blocks.erase(blocks.size() - 1);
  return blocks;
}

TEST(StripFrontmatter, RemovesByteOrderMarkAndLeadingBlock) {
  // Front matter counts only at the very start, after an optional byte order mark, with LF or
  // CRLF. The closing fence must fill its line and have a line break between it and the opening
  // one: "---\n\n---" is front matter while "---\n---" is left alone. Without a closing fence the
  // text stays untouched.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBF# Title", "# Title"},
      {"---\ntitle: x\ntags: [a]\n---\nBody", "Body"},
      {"\xEF\xBB\xBF---\r\ntitle: x\r\n---\r\nBody", "Body"},
      {"---\n\n---\nBody", "Body"},
      {"---\nonly: front\n---", ""},
      {"---\n---\nBody", "---\n---\nBody"},          // no line break between the fences
      {"---\ntitle: x\nno closing", "---\ntitle: x\nno closing"},
      {"----\nx\n---\nBody", "----\nx\n---\nBody"},  // four hyphens is no fence
      {"Text\n---\nx\n---\n", "Text\n---\nx\n---\n"},
      {"---\na\n---x\n---\nBody", "Body"},           // "---x" does not close
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(stripFrontmatter(input), expected);
  }
}

TEST(PostProcessHtml, ChecklistsAndImages) {
  // The input element goes but the space after it stays, so the items begin with " a" and " b".
  EXPECT_EQ(postProcessHtml("<ul><li><input type=\"checkbox\" disabled=\"\"> a</li>"
                            "<li><input type=\"checkbox\" checked=\"\" disabled=\"\"> b</li></ul>"),
            "<ul data-type=\"taskList\"><li data-type=\"taskItem\" data-checked=\"false\"> a</li>"
            "<li data-type=\"taskItem\" data-checked=\"true\"> b</li></ul>");
  // One plain item is enough to leave the whole list as it was, its checkbox input included.
  EXPECT_EQ(postProcessHtml("<ul><li><input type=\"checkbox\"> a</li><li>b</li></ul>"),
            "<ul><li><input type=\"checkbox\"> a</li><li>b</li></ul>");
  // Images become their Markdown as text: an empty alt turns into "image", an absent src into
  // empty parentheses. The less-than sign in the alt is escaped, or parsing this HTML could read
  // it as a tag.
  EXPECT_EQ(postProcessHtml("<p><img src=\"a.png\" alt=\"\"> <img alt=\"x<y\"></p>"),
            "<p>![image](a.png) ![x&lt;y]()</p>");
}

TEST(MarkdownImport, GithubConstructsBecomeTheirNodes) {
  struct Case {
    const char* name;
    const char* markdown;
    json blocks;
  };
  // Some results are easy to miss. A soft break becomes a space, the info string "js title" keeps
  // only "js" as the language, and a mixed list loses its checkbox but keeps the word "box". Raw
  // underline becomes a mark, while script and style go together with their content.
  const std::vector<Case> cases = {
      {"headings", "# One\n\nSetext\n---\n\n###### Six",
       json::array({node("heading", {text("One")}, {{"level", 1}}), node("heading", {text("Setext")}, {{"level", 2}}),
                    node("heading", {text("Six")}, {{"level", 6}})})},
      {"inline marks and soft break", "**b** *i* ~~s~~ `c`\nnext",
       json::array({paragraph({text("b", {mark("bold")}), text(" "), text("i", {mark("italic")}), text(" "),
                               text("s", {mark("strike")}), text(" "), text("c", {mark("code")}), text(" next")})})},
      {"links and bare urls", "[site](https://e.com) and https://x.org",
       json::array({paragraph({text("site", {mark("link", {{"href", "https://e.com"}})}), text(" and "),
                               text("https://x.org", {mark("link", {{"href", "https://x.org"}})})})})},
      {"hard breaks", "a  \nb\\\nc",
       json::array({paragraph({text("a"), node("hardBreak"), text("b"), node("hardBreak"), text("c")})})},
      {"ordered list keeps its start", "3. x\n4. y",
       json::array({node("orderedList", {node("listItem", {paragraph({text("x")})}), node("listItem", {paragraph({text("y")})})},
                         {{"start", 3}})})},
      {"checkbox list becomes a checklist", "- [ ] open\n- [x] done",
       json::array({node("taskList", {node("taskItem", {paragraph({text("open")})}),
                                      node("taskItem", {paragraph({text("done")})}, {{"checked", true}})})})},
      {"mixed list stays a bullet list", "- [ ] box\n- plain",
       json::array({node("bulletList", {node("listItem", {paragraph({text("box")})}), node("listItem", {paragraph({text("plain")})})})})},
      {"loose nested list", "- a\n\n  - b\n",
       json::array({node("bulletList", {node("listItem", {paragraph({text("a")}),
                                                          node("bulletList", {node("listItem", {paragraph({text("b")})})})})})})},
      {"quote, rule and code", "> q\n\n---\n\n```js title\nlet x;\n```\n\n    indented",
       json::array({node("blockquote", {paragraph({text("q")})}), node("horizontalRule"),
                    node("codeBlock", {text("let x;")}, {{"language", "js"}}), node("codeBlock", {text("indented")})})},
      {"table with header row", "| a | b |\n|:--|--:|\n| 1 | 2 |",
       json::array({node("table", {node("tableRow", {node("tableHeader", {paragraph({text("a")})}),
                                                     node("tableHeader", {paragraph({text("b")})})}),
                                   node("tableRow", {node("tableCell", {paragraph({text("1")})}),
                                                     node("tableCell", {paragraph({text("2")})})})})})},
      {"image stays visible as its markdown", "![Alt](pic.png)", json::array({paragraph({text("![Alt](pic.png)")})})},
      {"raw html follows the schema", "<u>under</u> <script>alert(1)</script><style>x{}</style>",
       json::array({paragraph({text("under", {mark("underline")})})})},
      {"raw task marks create no tasks", "<mark data-task-id=\"t\" data-mark-id=\"m\">task</mark>",
       json::array({paragraph({text("task")})})},
      {"byte-order mark and front matter", "\xEF\xBB\xBF---\ntitle: T\n---\n# Real",
       json::array({node("heading", {text("Real")}, {{"level", 1}})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(importedBlocks(c.markdown), c.blocks);
  }
}

TEST(MarkdownImport, EmptyInputGivesEmptyDocument) {
  for (const char* markdown : {"", "\xEF\xBB\xBF", "---\na: b\n---\n", "   \n\n"}) {
    EXPECT_EQ(markdownToDocument(markdown), json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
  }
}

TEST(MarkdownImport, TopLevelElementCount) {
  // The heading, the paragraph and the list count once each; the two list items add nothing.
  EXPECT_EQ(topLevelElementCount(markdownToPmHtml("# a\n\nb\n\n- c\n- d")), 3);
  EXPECT_EQ(topLevelElementCount(markdownToPmHtml("")), 0);
}

// Import reads the clean-up's decisions straight off the parsed tree; the
// result must be what parsing the cleaned HTML gives, block count included.
TEST(MarkdownImport, TreeWalkMatchesTheCleanedHtml) {
  // These inputs depend on where the clean-up acts: on nested lists, on images in unusual places,
  // and on whitespace left around a removed checkbox.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"nested checklists", "- [ ] a\n  - [x] nested\n- [x] b"},
      {"checkbox and plain item", "- [ ] box\n- plain"},
      {"outer list takes the first checkbox",
       "<ul><li><ul><li><input type=checkbox checked> inner</li></ul></li></ul>"},
      {"images under marks and without alt", "**![alt *x*](p.png)** and ![](q.png) and <b><img></b>"},
      {"image inside preformatted text", "<pre><img src=\"a.png\" alt=\"in code\"> after</pre>"},
      {"image at the top level", "<img src=\"a.png\" alt=\"top\">\n\npara"},
      {"image in a summary", "<details><summary>![s](i.png) sum</summary>x</details>"},
      {"comment between words", "<p>a<!-- c --> b</p>"},
      {"spaces around a removed checkbox", "- [x]   spaced   words  \n- [ ]\ttab"},
  };
  for (const auto& [name, markdown] : cases) {
    SCOPED_TRACE(name);
    const std::string html = markdownToPmHtml(markdown);
    // The longer route needs two things spelled out that the direct import does by itself:
    // dropping task marks and ensuring the trailing paragraph.
    EXPECT_EQ(markdownToDocument(markdown),
              ensureTrailingParagraph(htmlToDocument(html, {.keepTaskMarks = false})))
        << html;
    // The reported count is the number of top-level HTML elements, so it is held to the HTML and
    // not to the size of the document.
    EXPECT_EQ(markdownInsertion(markdown).blocks, topLevelElementCount(html)) << html;
  }
}

TEST(MarkdownImport, ArbitraryInputAlwaysYieldsValidDocuments) {
  // A fixed seed with plain remainders gives the same 300 inputs on each platform; the standard
  // library's distributions do not guarantee that.
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"#", " ", "\n", "- ", "1. ", "[ ] ", "[x] ", "> ", "```", "~~", "**", "*",
                                           "_", "`", "|", "---", "<div>", "</div>", "<b>", "![a](b)", "[l](u)",
                                           "    ", "\t", "\\", "<", "&", "http://x.y", "\r\n"};
  for (int round = 0; round < 300; ++round) {
    std::string markdown;
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) {
      // About one step in six adds a raw byte from 0 to 255, so the input can hold zero bytes and
      // broken UTF-8. The dump below throws on invalid UTF-8, so import must not let such bytes
      // through.
      if (random() % 6 == 0) {
        markdown.push_back(static_cast<char>(random() % 256));
      } else {
        markdown += pieces[random() % pieces.size()];
      }
    }
    SCOPED_TRACE(markdown);
    const json doc = markdownToDocument(markdown);
    ASSERT_EQ(documentSchema().findViolation(doc), std::nullopt) << doc.dump();
    ASSERT_EQ(doc.dump().find("taskHighlight"), std::string::npos);
  }
}

TEST(MarkdownImport, DeeplyNestedMarkdownStaysBounded) {
  // Repeated 5000 times, these give nested quotes, lists nested on one line and emphasis that
  // opens but never closes. Import has to return, and its result has to fit the schema.
  for (const std::string& unit : {std::string(">"), std::string("- "), std::string("*a ")}) {
    std::string markdown;
    for (int i = 0; i < 5000; ++i) markdown += unit;
    markdown += "x";
    const json doc = markdownToDocument(markdown);
    EXPECT_EQ(documentSchema().findViolation(doc), std::nullopt);
  }
}

TEST(MarkdownImport, OversizedTableRowsAndQuoteDepthAreTamed) {
  std::string row;
  for (int i = 0; i < 3000; ++i) row += "|a";
  // The first line asks for 3000 cells above a delimiter row with a single column.
  const json wide = markdownToDocument(row + "\n|-|\n");
  EXPECT_EQ(documentSchema().findViolation(wide), std::nullopt);
  EXPECT_NE(wide.dump().find("|a|a|a|a"), std::string::npos);  // the pipes stay as text

  int depth = 0;
  const json deep = markdownToDocument(std::string(100, '>') + " x");
  // Follows the first child down as long as it is a quote; the paragraph in the innermost quote
  // ends the loop. Of the 100 markers, 64 become levels.
  for (const json* node = &deep["content"][0]; (*node)["type"] == "blockquote"; node = &(*node)["content"][0]) ++depth;
  EXPECT_EQ(depth, 64);
}

}  // namespace markdown_import_test
}  // namespace veltra
