/*
 * Checks that HTML of any quality becomes a document the schema accepts. Most tests pass HTML
 * through blocksOf, which converts it, checks it against the schema and returns the top-level
 * blocks to compare. Exact cases come first, then empty, very deep and random input, where what
 * counts is a valid result and, for deep input, the surviving text. The nesting limiter, which
 * works on HTML text before any document exists, is also tested on its own.
 */
#include "documents/html_to_document.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "document_builders.h"
#include "documents/document_schema.h"
#include "documents/html_nesting_limit.h"
#include "documents/schema_builders.h"

namespace veltra {
// Named: its builders are the schema's, not the plain ones other test files use.
namespace html_to_document_test {

using nlohmann::json;
using test::text;
using test::schema::node;
using test::schema::mark;

// Every test that uses this also checks the schema. The check is an EXPECT because fatal
// assertions need a function that returns void; after a failure the blocks are still returned and
// compared.
json blocksOf(const std::string& html, HtmlParseOptions options = {}) {
  const json doc = htmlToDocument(html, options);
  EXPECT_EQ(documentSchema().findViolation(doc), std::nullopt) << doc.dump();
  return doc["content"];
}

struct HtmlCase {
  const char* name;
  const char* html;
  // The expected content of the document, without the surrounding doc node.
  json blocks;
};

// Marks come out in the schema's order, not the order of nesting: u, a, b, code from the outside
// in gives link, bold, code, underline. An explicit font-weight wins over the tag, so a b element
// with normal weight is plain text. A script link is caught despite the space before it, and its x
// joins the following space in one text node because neither has marks left.
TEST(HtmlToDocument, ParsesTheSchemaForms) {
  // Where HTML does not fit the schema, structure is added or split instead of losing text: a
  // stray li gets a list, an item that starts with a list gets an empty paragraph first, and an
  // image splits its paragraph in two. Numbers must be plain digits, so width 10 is kept while
  // height 1e3 is dropped. In the code block the final newline goes and the inner b leaves its
  // text without a mark.
  const std::vector<HtmlCase> cases = {
      {"paragraph with marks", "<p>Hello <strong>bold</strong> and <em>it</em></p>",
       json::array({node("paragraph", {text("Hello "), text("bold", {mark("bold")}), text(" and "),
                                       text("it", {mark("italic")})})})},
      {"stray inline text becomes a paragraph", "loose <b>x</b>",
       json::array({node("paragraph", {text("loose "), text("x", {mark("bold")})})})},
      {"dropped elements take their content",
       "<p>a<script>alert(1)</script>b</p><style>p{}</style><noscript>n</noscript><object>o</object>"
       "<title>t</title>",
       json::array({node("paragraph", {text("ab")})})},
      {"unknown elements keep their text", "<custom-el>hi <font color=red>there</font></custom-el>",
       json::array({node("paragraph", {text("hi there")})})},
      {"unknown block elements separate paragraphs", "<div>one</div><section>two</section>",
       json::array({node("paragraph", {text("one")}), node("paragraph", {text("two")})})},
      {"whitespace collapses and empty paragraphs stay", "<p>  a \n  b  </p>\n<p></p>",
       json::array({node("paragraph", {text("a b")}), node("paragraph")})},
      {"level five heading", "<h5>Deep</h5>", json::array({node("heading", {text("Deep")}, {{"level", 5}})})},
      {"nested lists", "<ul><li>a</li><li><p>b</p><ul><li>c</li></ul></li></ul>",
       json::array({node("bulletList",
                         {node("listItem", {node("paragraph", {text("a")})}),
                          node("listItem", {node("paragraph", {text("b")}),
                                            node("bulletList", {node("listItem", {node("paragraph", {text("c")})})})})})})},
      {"ordered list keeps its start", "<ol start=\"5\"><li>x</li></ol>",
       json::array({node("orderedList", {node("listItem", {node("paragraph", {text("x")})})}, {{"start", 5}})})},
      {"checklist", R"(<ul data-type="taskList"><li data-type="taskItem" data-checked="true">done</li><li data-type="taskItem">open</li></ul>)",
       json::array({node("taskList", {node("taskItem", {node("paragraph", {text("done")})}, {{"checked", true}}),
                                      node("taskItem", {node("paragraph", {text("open")})})})})},
      {"list item holding only a list gets an empty paragraph first", "<ul><li><ul><li>x</li></ul></li></ul>",
       json::array({node("bulletList", {node("listItem", {node("paragraph"),
                                                          node("bulletList", {node("listItem", {node("paragraph", {text("x")})})})})})})},
      {"stray list item becomes a list", "<li>x</li>",
       json::array({node("bulletList", {node("listItem", {node("paragraph", {text("x")})})})})},
      {"code block keeps whitespace and language", "<pre><code class=\"hl language-js\">let a = 1;\n  <b>b</b>\n</code></pre>",
       json::array({node("codeBlock", {text("let a = 1;\n  b")}, {{"language", "js"}})})},
      {"image inside a paragraph is lifted out", "<p>a <img src=\"x.png\" alt=\"A\" width=\"10\" height=\"1e3\"> b</p>",
       json::array({node("paragraph", {text("a")}),
                    node("image", {}, {{"src", "x.png"}, {"alt", "A"}, {"width", 10}}),
                    node("paragraph", {text("b")})})},
      {"script links lose the link", "<p><a href=\" javascript:alert(1)\">x</a> <a href=\"https://e.com\" target=\"_self\">y</a></p>",
       json::array({node("paragraph", {text("x "), text("y", {mark("link", {{"href", "https://e.com"}, {"target", "_self"}})})})})},
      {"marks are listed in schema order", "<u><a href=\"/h\"><b><code>x</code></b></a></u>",
       json::array({node("paragraph", {text("x", {mark("link", {{"href", "/h"}}), mark("bold"), mark("code"),
                                                  mark("underline")})})})},
      {"style marks", "<span style=\"font-weight: 700; color: #ef4444\">a</span><b style=\"font-weight:normal\">b</b>",
       json::array({node("paragraph", {text("a", {mark("textStyle", {{"color", "#ef4444"}}), mark("bold")}), text("b")})})},
      {"hard break drops the following space", "<p>a<br> b</p>",
       json::array({node("paragraph", {text("a"), node("hardBreak"), text("b")})})},
      {"task mark and mention",
       R"(<p><mark class="task-highlight" data-task-id="t1" data-mark-id="m1">Do it</mark> <span data-task-mention data-task-id="t2" data-label="Other">@Other</span></p>)",
       json::array({node("paragraph", {text("Do it", {mark("taskHighlight", {{"taskId", "t1"}, {"markId", "m1"}})}), text(" "),
                                       node("taskMention", {}, {{"taskId", "t2"}, {"label", "Other"}})})})},
      {"highlight colour", "<mark data-color=\"#fef08a\">h</mark>",
       json::array({node("paragraph", {text("h", {mark("highlight", {{"color", "#fef08a"}})})})})},
      {"callout and details",
       R"(<div data-type="callout" data-emoji="⚠️"><p>Careful</p></div><details open><summary>More <b>info</b></summary><div data-type="detailsContent"><p>Body</p></div></details>)",
       json::array({node("callout", {node("paragraph", {text("Careful")})}, {{"emoji", "⚠️"}}),
                    node("details", {node("detailsSummary", {text("More "), text("info", {mark("bold")})}),
                                     node("detailsContent", {node("paragraph", {text("Body")})})},
                         {{"open", true}})})},
      {"empty blockquote holds a paragraph", "<blockquote></blockquote>", json::array({node("blockquote", {node("paragraph")})})},
      {"table with header and cell attributes",
       R"(<table><thead><tr><th colspan="2" colwidth="80,90">H</th></tr></thead><tbody><tr><td data-bt="thick" style="background-color: #fecaca">a</td><td>b</td></tr></tbody></table>)",
       json::array({node("table", {node("tableRow", {node("tableHeader", {node("paragraph", {text("H")})},
                                                          {{"colspan", 2}, {"colwidth", {80, 90}}})}),
                                   node("tableRow", {node("tableCell", {node("paragraph", {text("a")})},
                                                          {{"borderTop", "thick"}, {"backgroundColor", "#fecaca"}}),
                                                     node("tableCell", {node("paragraph", {text("b")})})})})})},
  };
  for (const HtmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blocksOf(c.html), c.blocks);
  }
}

TEST(HtmlToDocument, TaskMarksCanBeRefused) {
  // With task marks refused, the text stays as plain text and the element does not fall back to a
  // highlight.
  EXPECT_EQ(blocksOf("<mark data-task-id=\"t\" data-mark-id=\"m\">x</mark>", {.keepTaskMarks = false}),
            json::array({node("paragraph", {text("x")})}));
}

TEST(HtmlToDocument, EmptyInputGivesEmptyDocument) {
  // A list without items and a table without rows leave nothing behind, and the document then gets
  // one empty paragraph, since it may not be without blocks.
  for (const char* html : {"", "   ", "<!-- only a comment -->", "<script>x</script>", "<ul></ul><table></table>"}) {
    SCOPED_TRACE(html);
    EXPECT_EQ(blocksOf(html), json::array({node("paragraph")}));
  }
}

TEST(HtmlToDocument, DeepNestingIsFlattenedNotFatal) {
  for (const char* tag : {"div", "b", "blockquote", "ul", "span", "table"}) {
    SCOPED_TRACE(tag);
    std::string html;
    // The 20000 tags are left open, so each one nests inside the last. Following that depth by
    // recursion could exhaust the stack. The list and table tags also test text that sits outside
    // any item or cell.
    for (int i = 0; i < 20000; ++i) html += std::string("<") + tag + ">";
    html += "deep text";
    const json blocks = blocksOf(html);
    EXPECT_NE(json(blocks).dump().find("deep text"), std::string::npos);
  }
}

TEST(HtmlNestingLimit, DropsOnlyTagsBeyondTheLimit) {
  // The third div goes together with its closing tag. Leaving that closing tag in would end one of
  // the divs that were kept.
  EXPECT_EQ(limitHtmlNesting("<div><div><div>x</div></div></div>", {.maxDepth = 2, .maxFormattingDepth = 2}),
            "<div><div>x</div></div>");
  // A new p closes the open one, so the depth stays at 1 and nothing is dropped. Counting opening
  // tags alone would reach 3 and remove the last p.
  EXPECT_EQ(limitHtmlNesting("<p>a<p>b<p>c", {.maxDepth = 2, .maxFormattingDepth = 2}), "<p>a<p>b<p>c");
  // Formatting tags have a limit of their own: u is dropped as the third of them although the
  // general limit of 10 is far off.
  EXPECT_EQ(limitHtmlNesting("<b><i><u>x</u></i></b>", {.maxDepth = 10, .maxFormattingDepth = 2}),
            "<b><i>x</i></b>");
  // A dropped script still takes its text along.
  EXPECT_EQ(limitHtmlNesting("<div><script>if (a<b) x()</script></div>", {.maxDepth = 1, .maxFormattingDepth = 1}),
            "<div></div>");
}

TEST(HtmlToDocument, ArbitraryInputAlwaysYieldsValidDocuments) {
  std::mt19937 random(20261215);
  // The pieces are deliberately broken or incomplete: a start that is no number, a task mark
  // without its mark id, a mention without a task, bytes that are not UTF-8, and comment and
  // script openings that may never be closed.
  const std::vector<std::string> pieces = {
      "<p>", "</p>", "<ul>", "</ul>", "<li>", "<ol start=x>", "<table>", "<tr>", "<td>", "<th>", "</table>",
      "<details>", "<summary>", "<div data-type=\"callout\">", "<div data-type=\"detailsContent\">", "</div>",
      "<pre>", "</pre>", "<code>", "<b>", "</b>", "<a href=\"https://x\">", "</a>", "<img src=a.png>", "<br>",
      "<hr>", "<h2>", "</h2>", "<blockquote>", "<mark data-task-id=t>", "<span data-task-mention>", "text ",
      " ", "\n", "<script>", "</script>", "<ul data-type=\"taskList\">", "<li data-type=\"taskItem\">",
      "\xff\xfe", "&amp;", "<", ">", "\"", "<!--", "-->"};
  for (int round = 0; round < 300; ++round) {
    std::string html;
    // Counts pieces, not characters, from 0 to 59, so empty input occurs as well.
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) {
      // About one step in five adds a single random byte, NUL included, which can fall between
      // tags or break up a multi-byte character.
      if (random() % 5 == 0) {
        html.push_back(static_cast<char>(random() % 256));
      } else {
        html += pieces[random() % pieces.size()];
      }
    }
    // Prints the input on failure, so a failing round can be turned into a case of its own.
    SCOPED_TRACE(html);
    // Calls the converter directly instead of through blocksOf, so that the fatal check below ends
    // the test at the first invalid document.
    const json doc = htmlToDocument(html);
    ASSERT_EQ(documentSchema().findViolation(doc), std::nullopt) << doc.dump();
  }
}

}  // namespace html_to_document_test
}  // namespace veltra
