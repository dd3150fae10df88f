/*
 * Holds the export of documents to exact Markdown strings, then measures what survives when that
 * Markdown is read back. Tables of small JSON trees, made with the builder helpers, go through
 * docToMarkdown and the whole string is compared, so blank lines and the final newline count as
 * much as the words. Project titles and file names are checked on their own. The round trip feeds
 * an export into markdownToDocument and checks which node types return and which become something
 * plainer.
 */
#include "documents/markdown_export.h"

#include <string>

#include <gtest/gtest.h>

#include "document_builders.h"
#include "documents/markdown_import.h"

namespace veltra {
namespace {

using nlohmann::json;
using test::text;
using test::node;
using test::mark;
using test::doc;

json textParagraph(const std::string& value) { return node("paragraph", {text(value)}); }
// Callers pass the blocks as a brace list, which the JSON library makes into an array. A list of
// pairs that start with a string becomes an object instead, as with the attributes below.
json item(json content) { return node("listItem", std::move(content)); }

// What Markdown cannot express is reduced to its text: underline and highlight leave a plain "u",
// and details becomes a bold summary followed by its body. An unknown node is dropped together
// with its text.
TEST(DocToMarkdown, BlockAndInlineRules) {
  struct Case {
    const char* name;
    json blocks;
    std::string markdown;
  };
  // Odd or absent attributes fall back: heading level 9 gives six hashes, level "x" gives one, a
  // mention without a label is "@task", a callout without an emoji gets 💡. A list start of 5 is
  // ignored. A table with no header gets a blank one, a row shorter than the header is filled with
  // blank cells, and the paragraphs of a cell are joined by a space.
  const std::vector<Case> cases = {
      {"empty paragraph", json::array({node("paragraph")}), "\n"},
      {"heading levels clamp", json::array({node("heading", {text("A")}, {{"level", 9}}), node("heading", {text("B")}, {{"level", "x"}})}),
       "###### A\n\n# B\n"},
      {"marks nest code, bold, italic, strike, link",
       json::array({node("paragraph", {text("x", {mark("link", {{"href", "u"}}), mark("bold")}), text(" "),
                                       text("c", {mark("strike"), mark("italic"), mark("bold"), mark("code")}),
                                       text(" u", {mark("underline"), mark("highlight"), mark("taskHighlight", {{"taskId", "t"}})})})}),
       "[**x**](u) ~~***`c`***~~ u\n"},
      {"hard break and mentions",
       json::array({node("paragraph", {text("a"), node("hardBreak"), node("taskMention", {}, {{"label", "Plan"}}),
                                       text(" "), node("taskMention")})}),
       "a  \n@Plan @task\n"},
      {"ordered list numbers from one", json::array({node("orderedList", {item({textParagraph("a")}), item({textParagraph("b")})}, {{"start", 5}})}),
       "1. a\n2. b\n"},
      {"nested checklist indents by the bullet width",
       json::array({node("taskList", {node("taskItem", {textParagraph("top"), node("taskList", {node("taskItem", {textParagraph("inner")}, {{"checked", true}})})})})}),
       "- [ ] top\n  - [x] inner\n"},
      {"item with two paragraphs and a nested list",
       json::array({node("bulletList", {item({textParagraph("a"), textParagraph("b\nc"), node("orderedList", {item({textParagraph("n")})})})})}),
       "- a\n\n  b\n  c\n  1. n\n"},
      {"item with only a nested list", json::array({node("bulletList", {item({node("bulletList", {item({textParagraph("x")})})})})}),
       "- x\n-\n"},  // the document text is trimmed as a whole
      {"blockquote prefixes every line", json::array({node("blockquote", {textParagraph("a"), textParagraph("b")})}), "> a\n> \n> b\n"},
      {"code block", json::array({node("codeBlock", {text("let x;")}, {{"language", nullptr}}),
                                  node("codeBlock", {text("y")}, {{"language", "js"}})}),
       "```\nlet x;\n```\n\n```js\ny\n```\n"},
      {"empty blocks leave no blank lines, a code block keeps its own",
       json::array({textParagraph("a"), node("paragraph"), node("paragraph"), textParagraph("b"), node("codeBlock", {text("a\n\n\n\nb")})}),
       "a\n\nb\n\n```\na\n\n\n\nb\n```\n"},
      {"rule and images", json::array({node("image", {}, {{"src", "data:x"}, {"alt", "pic"}}), node("horizontalRule"), node("image")}),
       "![pic]()\n\n---\n\n![image]()\n"},
      {"callout", json::array({node("callout", {textParagraph("a"), textParagraph("b")}, {{"emoji", "⚠️"}}), node("callout", {textParagraph("c")})}),
       "> ⚠️ a\n> \n> b\n\n> 💡 c\n"},
      {"details", json::array({node("details", {node("detailsSummary", {text("Sum")}), node("detailsContent", {textParagraph("body")})})}),
       "**Sum**\n\nbody\n"},
      {"table with header",
       json::array({node("table", {node("tableRow", {node("tableHeader", {textParagraph("h1")}), node("tableHeader", {textParagraph("h|2")})}),
                                   node("tableRow", {node("tableCell", {textParagraph("a"), textParagraph("b")})})})}),
       "| h1 | h\\|2 |\n| --- | --- |\n| a b |   |\n"},
      {"table without header", json::array({node("table", {node("tableRow", {node("tableCell", {textParagraph("x")}), node("tableCell", {node("paragraph")})})})}),
       "|   |   |\n| --- | --- |\n| x |   |\n"},
      {"unknown nodes are skipped", json::array({node("mystery", {textParagraph("x")}), textParagraph("kept")}), "kept\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(docToMarkdown(doc(c.blocks)), c.markdown);
  }
}

TEST(DocToMarkdown, MalformedDocumentsDoNotThrow) {
  // The inputs go wrong at different depths: a value that is no document, content that is no
  // array, then a child that is a number, a numeric type and numeric text. Only the absence of an
  // exception is checked.
  for (const json& input : {json(), json(3), json::array(), json{{"type", "doc"}, {"content", 5}},
                            doc(json::array({1, json{{"type", 2}}, node("paragraph", {json{{"type", "text"}, {"text", 7}}})}))}) {
    EXPECT_NO_THROW(docToMarkdown(input));
  }
}

TEST(ProjectMarkdown, TitleHeadingEqualToTheNameIsWrittenOnce) {
  // The heading has outer spaces, so it equals "Plan" only after trimming. Under that name it is
  // folded into the title line; under "Other" it stays, spaces included.
  const json body = doc(json::array({node("heading", {text(" Plan ")}, {{"level", 1}}), textParagraph("rest")}));
  EXPECT_EQ(projectMarkdownText("Plan", body), "# Plan\n\nrest\n");
  EXPECT_EQ(projectMarkdownText("Other", body), "# Other\n\n#  Plan \n\nrest\n");
  // An empty name is written as Untitled. The last newline is the export of the empty paragraph.
  EXPECT_EQ(projectMarkdownText("", doc(json::array({node("paragraph")}))), "# Untitled\n\n\n");
  // Matching text is not enough: a level 2 heading is body content, so the document comes back
  // unchanged.
  const json secondLevel = doc(json::array({node("heading", {text("Plan")}, {{"level", 2}})}));
  EXPECT_EQ(stripTitleHeading(secondLevel, "Plan"), secondLevel);
}

TEST(ProjectMarkdown, FileNames) {
  // A run of characters unfit for file names becomes one hyphen, so "///" gives "-", which counts
  // as a name. Whitespace runs shrink to one space and the ends are trimmed; if nothing is left
  // the name is "project".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Q1/Q2: plan", "Q1-Q2- plan"}, {"a\\/:*?\"<>|b", "a-b"}, {"  many   spaces\there ", "many spaces here"},
      {"", "project"}, {"///", "-"}, {"   ", "project"}, {std::string(120, 'x'), std::string(100, 'x')}};
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(markdownFileName(name), expected);
  }
}

// Reads only the top level. The document needs "content" and each block a string "type", because
// looking up an absent key in a const JSON value is undefined behaviour.
std::vector<std::string> blockTypes(const json& document) {
  std::vector<std::string> types;
  for (const json& block : document["content"]) types.push_back(block["type"]);
  return types;
}

TEST(MarkdownRoundTrip, NodeTypesComeBack) {
  const json original = doc(json::array({
      node("heading", {text("Title")}, {{"level", 2}}),
      node("paragraph", {text("b", {mark("bold")}), text(" "), text("i", {mark("italic")}), text(" "),
                         text("s", {mark("strike")}), text(" "), text("c", {mark("code")}), text(" "),
                         text("l", {mark("link", {{"href", "https://e.com"}})}), text(" "),
                         text("task", {mark("taskHighlight", {{"taskId", "t"}, {"markId", "m"}})}), text(" "),
                         node("taskMention", {}, {{"taskId", "t2"}, {"label", "Other"}})}),
      node("bulletList", {item({textParagraph("one")})}),
      node("orderedList", {item({textParagraph("first")})}, {{"start", 4}}),
      node("taskList", {node("taskItem", {textParagraph("todo")}, {{"checked", true}})}),
      node("blockquote", {textParagraph("quoted")}),
      node("codeBlock", {text("x = 1")}, {{"language", "py"}}),
      node("horizontalRule"),
      node("table", {node("tableRow", {node("tableCell", {textParagraph("no header")})})}),
      node("callout", {textParagraph("note")}, {{"emoji", "💡"}}),
      node("details", {node("detailsSummary", {text("More")}), node("detailsContent", {textParagraph("hidden")})}),
      node("image", {}, {{"src", "data:image/png;base64,AAA"}, {"alt", "pic"}}),
  }));
  const json back = markdownToDocument(docToMarkdown(original));
  // Twelve blocks give thirteen: the callout returns as a blockquote, details as two paragraphs
  // and the image as a paragraph holding its Markdown. No empty paragraph is added after that last
  // one.
  EXPECT_EQ(blockTypes(back),
            (std::vector<std::string>{"heading", "paragraph", "bulletList", "orderedList", "taskList", "blockquote",
                                      "codeBlock", "horizontalRule", "table", "blockquote", "paragraph", "paragraph",
                                      "paragraph"}));
  const json& blocks = back["content"];
  const std::string inlineDump = blocks[1].dump();
  for (const char* markType : {"\"bold\"", "\"italic\"", "\"strike\"", "\"code\"", "\"link\""}) {
    EXPECT_NE(inlineDump.find(markType), std::string::npos) << markType;
  }
  EXPECT_EQ(back.dump().find("taskHighlight"), std::string::npos);
  // The highlight and the mention both become plain text, so everything after the link merges into
  // a single text node.
  EXPECT_EQ(blocks[1]["content"].back(), text(" task @Other"));
  // Export numbers from one, so the start of 4 is lost.
  EXPECT_EQ(blocks[3]["attrs"]["start"], 1);
  EXPECT_EQ(blocks[4]["content"][0]["attrs"]["checked"], true);
  EXPECT_EQ(blocks[6]["attrs"]["language"], "py");
  EXPECT_EQ(blocks[8]["content"][0]["content"][0]["type"], "tableHeader");  // a header row was added
  EXPECT_EQ(blocks[8]["content"].size(), 2u);
  EXPECT_EQ(blocks[9]["content"][0]["content"][0]["text"], "💡 note");
  EXPECT_EQ(blocks[10]["content"][0], text("More", {mark("bold")}));
  EXPECT_EQ(blocks[11]["content"][0], text("hidden"));
  // Export leaves out the data URL, so the text of an image with an empty address returns.
  EXPECT_EQ(blocks[12]["content"][0], text("![pic]()"));
}

}  // namespace
}  // namespace veltra
