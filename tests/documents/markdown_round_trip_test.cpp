// Markdown that comes back as it went out: text that reads as Markdown is
// escaped on export, and an export imported and exported again gives the same
// Markdown, with every character of the text kept.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_builders.h"
#include "documents/document_fixture_check.h"
#include "documents/html_to_document.h"
#include "documents/markdown_export.h"
#include "documents/markdown_import.h"
#include "documents/node_type.h"
#include "test_paths.h"

namespace veltra {
namespace {

using nlohmann::json;

// Types, texts and mark types of a document, attributes left out: what an
// import must give back for each case below.
std::string shapeOf(const json& value) {
  if (nodeType(value) == "text") {
    // Dumping the text as JSON adds quotes and escapes, so outer spaces and line breaks show in a
    // comparison.
    std::string out = json(value.value("text", "")).dump();
    // Marks are written in stored order, so the same marks in another order count as a difference.
    for (const json& m : value.value("marks", json::array())) out += "+" + std::string(nodeType(m));
    return out;
  }
  std::string out(nodeType(value));
  // Only true is written, so an item with checked set to false and one without the attribute have
  // the same shape. A checked item with the text "b" gives taskItem[x](paragraph("b" ) ).
  if (const json* checked = nodeAttr(value, "checked"); checked != nullptr && *checked == true) out += "[x]";
  out += "(";
  for (const json& child : nodeContent(value)) out += shapeOf(child) + " ";
  return out + ")";
}

// The imported document without the empty paragraph an import always ends with.
json importedBlocks(const std::string& markdown) {
  json blocks = markdownToDocument(markdown)["content"];
  // Only one paragraph goes, and only an empty one. An import with nothing else in it becomes an
  // empty array.
  if (!blocks.empty() && nodeType(blocks.back()) == "paragraph" && nodeContent(blocks.back()).empty()) {
    blocks.erase(blocks.size() - 1);
  }
  return blocks;
}

// Every character of the text nodes that is not whitespace (which an import
// may collapse or drop at a line's edges).
std::string textCharacters(const json& value) {
  std::string out;
  if (nodeType(value) == "text" && value.contains("text") && value["text"].is_string()) {
    for (const char c : value["text"].get<std::string>()) {
      // Comparing single bytes works for UTF-8, because the bytes of a longer character never
      // equal these four. Other spaces, such as the no-break space, count as text.
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    }
  }
  // Children are visited in order, so the result follows reading order, which keepsInOrder relies
  // on.
  for (const json& child : nodeContent(value)) out += textCharacters(child);
  return out;
}

// True if the bytes of kept appear in from in the same order, with others allowed between them.
// With "xayb", "ab" matches at the second and the last byte, so at reaches 2. For "ba" only the b
// matches, at stays 1 and the result is false. An empty kept is found in anything.
bool keepsInOrder(const std::string& kept, const std::string& from) {
  std::size_t at = 0;
  for (const char c : from) {
    // Taking the earliest match is enough, because it leaves the longest rest of from for the
    // bytes still to come.
    if (at < kept.size() && kept[at] == c) ++at;
  }
  return at == kept.size();
}

json textBlock(const std::string& value, json marks = json::array()) { return test::node("paragraph", {test::text(value, std::move(marks))}); }

// Escapes go where Markdown would read syntax: "2 * 3" stays, because a star between spaces opens
// nothing, while both stars of "2*3*4" are escaped. One backslash can disarm a whole construct, so
// "[a](b)" needs it only at the closing bracket, but inside a link's text both brackets get one.
// In "1." the dot takes the backslash, since a backslash before a digit escapes nothing.
TEST(MarkdownEscaping, TextThatReadsAsMarkdownComesBackAsText) {
  struct Case {
    const char* name;
    json blocks;
    // The exact export as a C++ literal, where two backslashes stand for one. A backslash before a
    // star becomes three, one to escape the backslash and one the star. The one in C:\dir stands
    // before a letter and needs no escape.
    std::string markdown;
    // Rows with only three fields leave this null. Rows that set it describe an accepted change,
    // such as the bold "bold " returning without its space, which moves into the next text.
    json back = nullptr;  // the import, when it differs from `blocks`
  };
  // Neighbouring texts with a common mark share one pair of delimiters: bold "a", bold italic "b"
  // and bold "c" give **a*b*c**, where the bold opens once and only the italic opens and closes
  // inside. Closing each piece separately would make runs of stars meet, and they could pair up
  // differently on import.
  const json bold = test::mark("bold");
  const json italic = test::mark("italic");
  const json strike = test::mark("strike");
  // A line with at least as many backticks as the opening fence closes the block, so three inside
  // need four outside. Code spans avoid the runs in their text in the same way: a`b is wrapped in
  // two backticks, and `x also gets inner spaces so that its own backtick does not join the
  // delimiter.
  const json quoteCode = test::node("codeBlock", {test::text("before\n```\nafter")}, {{"language", "md"}});
  // Several rows keep blocks from being read as others. A leading rule uses stars, because hyphens
  // there could open front matter and import would drop the text up to the next rule. Lists in a
  // row change marker, from - to * and from 1. to 1), since the same marker would continue the
  // list before. A nested list with an empty first item needs a blank line above, or its lone
  // hyphen would turn "a" into a heading. The second of two hard breaks is a backslash, as a blank
  // line would end the paragraph.
  const std::vector<Case> cases = {
      {"literal emphasis", json::array({textBlock("*stars* and **more** and _under_")}), "\\*stars\\* and \\*\\*more\\*\\* and \\_under\\_\n"},
      {"a lone star and snake_case stay", json::array({textBlock("2 * 3 = snake_case_name")}), "2 * 3 = snake_case_name\n"},
      {"stars between letters", json::array({textBlock("2*3*4")}), "2\\*3\\*4\n"},
      {"a tag and an autolink", json::array({textBlock("line <br/> and <https://x.y>")}), "line \\<br/> and \\<https\\://x.y>\n"},
      {"a lone less-than stays", json::array({textBlock("a < b")}), "a < b\n"},
      {"heading marker", json::array({textBlock("# not a heading")}), "\\# not a heading\n"},
      {"ordered list marker", json::array({textBlock("1. not a list")}), "1\\. not a list\n"},
      {"bullet, quote and checkbox markers",
       json::array({textBlock("- dash"), textBlock("+ plus"), textBlock("> quote"), textBlock("[ ] box")}),
       "\\- dash\n\n\\+ plus\n\n\\> quote\n\n\\[ ] box\n"},
      {"rule and setext underline", json::array({textBlock("***"), test::node("paragraph", {test::text("a"), test::node("hardBreak"), test::text("===")}),
                                                  test::node("paragraph", {test::text("b"), test::node("hardBreak"), test::text("---")})}),
       "\\***\n\na  \n\\===\n\nb  \n\\---\n"},
      {"fence opener", json::array({textBlock("```js")}), "\\```js\n"},
      {"entities", json::array({textBlock("&amp; &#35; &#x1F600; & AT&T")}), "\\&amp; \\&#35; \\&#x1F600; & AT&T\n"},
      {"link and image syntax", json::array({textBlock("[a](b) ![c](d) [e][f]")}), "[a\\](b) ![c\\](d) [e\\][f]\n"},
      {"a plain empty image stays as written", json::array({textBlock("![pic]()")}), "![pic]()\n"},
      {"link definition", json::array({textBlock("[id]: https://x.y")}), "[id\\]: https\\://x.y\n"},
      {"brackets in a link's text", json::array({textBlock("a [b] c", json::array({test::mark("link", {{"href", "u"}})}))}), "[a \\[b\\] c](u)\n"},
      {"backslashes", json::array({textBlock("C:\\dir \\* end\\")}), "C:\\dir \\\\\\* end\\\n"},
      {"double tildes", json::array({textBlock("~~x~~ and ~ alone")}), "\\~\\~x\\~\\~ and ~ alone\n"},
      {"a lone backtick stays", json::array({textBlock("don`t")}), "don`t\n"},
      {"backticks beside a code span", json::array({test::node("paragraph", {test::text("a`b "), test::text("c", json::array({test::mark("code")}))})}), "a\\`b `c`\n"},
      {"bare URLs", json::array({textBlock("see https://x.y and www.z.org")}), "see https\\://x.y and www\\.z.org\n"},
      {"a URL as a link's text", json::array({textBlock("https://x.y", json::array({test::mark("link", {{"href", "https://x.y"}})}))}),
       "[https://x.y](https://x.y)\n"},
      {"heading closing hashes", json::array({test::node("heading", {test::text("Issue #")}, {{"level", 2}}), test::node("heading", {test::text("C#")}, {{"level", 2}})}),
       "## Issue \\#\n\n## C#\n"},
      {"code span holding a backtick", json::array({test::node("paragraph", {test::text("a`b", json::array({test::mark("code")})), test::text(" "),
                                                                        test::text("`x", json::array({test::mark("code")}))})}),
       "``a`b`` `` `x ``\n"},
      {"code block holding a fence", json::array({quoteCode}), "````md\nbefore\n```\nafter\n````\n"},
      {"second paragraph of a list item", json::array({test::node("bulletList", {test::node("listItem", {textBlock("first"), textBlock("second")})})}),
       "- first\n\n  second\n"},
      {"rule after an item's paragraph", json::array({test::node("bulletList", {test::node("listItem", {textBlock("a"), test::node("horizontalRule")})})}),
       "- a\n\n  ---\n"},
      {"paragraph after a nested list",
       json::array({test::node("bulletList", {test::node("listItem", {textBlock("a"), test::node("bulletList", {test::node("listItem", {textBlock("n")})}), textBlock("after")})})}),
       "- a\n  - n\n\n  after\n"},
      {"leading rule", json::array({test::node("horizontalRule"), textBlock("body"), test::node("horizontalRule"), textBlock("end")}), "***\n\nbody\n\n---\n\nend\n"},
      {"emphasis with outer spaces", json::array({test::node("paragraph", {test::text("bold ", json::array({test::mark("bold")})), test::text("text")})}),
       "**bold** text\n", json::array({test::node("paragraph", {test::text("bold", json::array({test::mark("bold")})), test::text(" text")})})},
      {"nested checklist", json::array({test::node("taskList", {test::node("taskItem", {textBlock("top"),
          test::node("taskList", {test::node("taskItem", {textBlock("inner")}, {{"checked", true}})})}, {{"checked", false}})})}),
       "- [ ] top\n  - [x] inner\n"},
      {"a checked box in an open item's text",
       json::array({test::node("taskList", {test::node("taskItem", {textBlock("open [x] done")}, {{"checked", false}})})}),
       "- [ ] open [x\\] done\n"},
      {"empty first item of a nested list",
       json::array({test::node("bulletList", {test::node("listItem", {textBlock("a"),
          test::node("bulletList", {test::node("listItem", {test::node("paragraph")})})})})}),
       "- a\n\n  -\n"},
      {"lists in a row stay apart",
       json::array({test::node("bulletList", {test::node("listItem", {textBlock("a")})}),
                    test::node("taskList", {test::node("taskItem", {textBlock("b")}, {{"checked", true}})}),
                    test::node("bulletList", {test::node("listItem", {textBlock("c")})}),
                    test::node("orderedList", {test::node("listItem", {textBlock("d")})}),
                    test::node("orderedList", {test::node("listItem", {textBlock("e")})})}),
       "- a\n\n* [x] b\n\n- c\n\n1. d\n\n1) e\n"},
      {"two hard breaks in a row", json::array({test::node("paragraph", {test::text("a"), test::node("hardBreak"), test::node("hardBreak"), test::text("b")})}),
       "a  \n\\\nb\n"},
      {"a link target with spaces and parentheses",
       json::array({textBlock("t", json::array({test::mark("link", {{"href", "https://x.y/a_(b)"}})}))}), "[t](<https://x.y/a_(b)>)\n"},
      {"item text that looks like an item", json::array({test::node("orderedList", {test::node("listItem", {textBlock("2. two")})})}), "1. 2\\. two\n"},
      {"bold directly followed by italic", json::array({test::node("paragraph", {test::text("a", json::array({bold})), test::text("b", json::array({italic}))})}),
       "**a***b*\n"},
      {"italic directly followed by bold", json::array({test::node("paragraph", {test::text("a", json::array({italic})), test::text("b", json::array({bold}))})}),
       "*a***b**\n"},
      {"one mark over neighbouring pieces",
       json::array({test::node("paragraph", {test::text("a", json::array({bold})), test::text("b", json::array({bold, italic})), test::text("c", json::array({bold}))})}),
       "**a*b*c**\n"},
      {"a shorter mark inside a longer one", json::array({test::node("paragraph", {test::text("a", json::array({bold, italic})), test::text(" b", json::array({bold}))})}),
       "***a* b**\n"},
      {"the same mark split in two",
       json::array({test::node("paragraph", {test::text("a", json::array({bold})), test::text("b", json::array({bold})), test::text("c ", json::array({strike})),
                                             test::text("d", json::array({strike})), test::text("e", json::array({test::mark("code")})), test::text("f", json::array({test::mark("code")}))})}),
       "**ab**~~c d~~`ef`\n",
       json::array({test::node("paragraph", {test::text("ab", json::array({bold})), test::text("c d", json::array({strike})), test::text("ef", json::array({test::mark("code")}))})})},
      {"an e-mail address links itself",
       json::array({textBlock("mail me@x.org or"), test::node("paragraph", {test::text("you@y.org", json::array({test::mark("link", {{"href", "mailto:you@y.org"}})}))})}),
       "mail me@x.org or\n\nyou@y.org\n",
       json::array({test::node("paragraph", {test::text("mail "), test::text("me@x.org", json::array({test::mark("link", {{"href", "mailto:me@x.org"}})})), test::text(" or")}),
                    test::node("paragraph", {test::text("you@y.org", json::array({test::mark("link", {{"href", "mailto:you@y.org"}})}))})})},
      {"empty checklist items",
       json::array({test::node("taskList", {test::node("taskItem", {test::node("paragraph")}, {{"checked", false}}), test::node("taskItem", {textBlock("b")}, {{"checked", true}}),
                                            test::node("taskItem", {test::node("paragraph")}, {{"checked", true}})})}),
       "- [ ] \n- [x] b\n- [x] \n"},
      {"an empty summary", json::array({textBlock("a"), test::node("details", {test::node("detailsSummary"), test::node("detailsContent", {textBlock("body")})}),
                                         test::node("details", {test::node("detailsSummary", {test::text(" ")}), test::node("detailsContent", {test::node("paragraph")})}),
                                         textBlock("end")}),
       "a\n\nbody\n\nend\n", json::array({textBlock("a"), textBlock("body"), textBlock("end")})},
      {"blank lines in a code block", json::array({test::node("codeBlock", {test::text("a\n\n\nb\n\n")}), textBlock("after")}),
       "```\na\n\n\nb\n\n\n```\n\nafter\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string markdown = docToMarkdown(test::doc(c.blocks));
    EXPECT_EQ(markdown, c.markdown);
    // Shapes leave attributes out, so a lost heading level or link target does not show here; the
    // exact string above and the second export below cover those.
    EXPECT_EQ(shapeOf(test::doc(importedBlocks(markdown))), shapeOf(test::doc(c.back.is_null() ? c.blocks : c.back)));
    // Exports the full import, including any empty paragraph at its end, which must not change the
    // Markdown.
    EXPECT_EQ(docToMarkdown(markdownToDocument(markdown)), markdown);
  }
}

TEST(MarkdownEscaping, ProjectNameIsEscapedInTheTitleLine) {
  // The name is escaped like body text. The final hash needs it too, since closing hashes of a
  // heading are dropped when it is read.
  EXPECT_EQ(projectMarkdownText("*Draft* #", test::doc(json::array({textBlock("x")}))), "# \\*Draft\\* \\#\n\nx\n");
}

// Documents of the fixtures and of the import fuzz corpora.
std::vector<std::pair<std::string, json>> sampleDocuments() {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, json>> samples;
  // Directory iteration has no defined order, so sorting keeps the samples, and with them the
  // failures, in the same sequence on each run.
  const auto sorted = [](const fs::path& dir) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(dir)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  for (const fs::path& path : sorted(fs::path(test_paths::kFixturesDir) / "documents")) {
    // These files already hold documents, so they are parsed as JSON; a file that is not valid
    // JSON throws and ends the test.
    samples.emplace_back(path.filename().string(), json::parse(test::readFixtureFile(path.string())));
  }
  const fs::path corpus(test_paths::kFuzzCorpusDir);
  for (const fs::path& path : sorted(corpus / "markdown_import")) {
    samples.emplace_back(path.filename().string(), markdownToDocument(test::readFixtureFile(path.string())));
  }
  for (const fs::path& path : sorted(corpus / "html_to_document")) {
    // These documents do not come from Markdown, so they can hold structures that have no Markdown
    // form.
    samples.emplace_back(path.filename().string(), htmlToDocument(test::readFixtureFile(path.string())));
  }
  return samples;
}

TEST(MarkdownRoundTrip, ExportImportExportGivesTheSameMarkdownAndKeepsTheText) {
  const auto samples = sampleDocuments();
  // With an empty directory the loop could pass with little or nothing checked, so too few samples
  // end the test here.
  ASSERT_GE(samples.size(), 20u);
  for (const auto& [name, document] : samples) {
    SCOPED_TRACE(name);
    // The tree itself may change, as when a callout becomes a quote. The first export is therefore
    // the reference: importing it and exporting again has to give the same string.
    const std::string exported = docToMarkdown(document);
    const json imported = markdownToDocument(exported);
    EXPECT_EQ(docToMarkdown(imported), exported);
    // The import may hold more characters than the original, since a mention's label or a
    // callout's emoji moves from an attribute into the text. That is why this is an ordered search
    // and not a plain comparison.
    EXPECT_TRUE(keepsInOrder(textCharacters(document), textCharacters(imported)))
        << textCharacters(document) << "\n" << textCharacters(imported);
  }
}

}  // namespace
}  // namespace veltra
