/*
 * Renders JSON documents with renderProjectPdf and checks the finished PDF from the outside. Text,
 * page counts, fonts and word positions are read back through PdfTools, which needs external
 * programs, so those tests start with REQUIRE_PDF_TOOLS and are skipped where the programs are
 * missing. Links and pictures are searched for in the PDF's raw bytes and need no tools. The tests
 * cover reading order, page breaks in code and tables, indents and tolerance of malformed nodes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/image_references.h"
#include "import_export/pdf_export.h"
#include "pdf_tools.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::PdfTools;

// A 1 × 1 PNG.
const std::string kPicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

json text(const std::string& value) { return {{"type", "text"}, {"text", value}}; }
json paragraph(const std::string& value) { return {{"type", "paragraph"}, {"content", json::array({text(value)})}}; }
json doc(json blocks) { return {{"type", "doc"}, {"content", std::move(blocks)}}; }

// The picture map goes from an image's hash to its data URL; documents refer to such a picture
// through imageReference(hash).
std::string render(const json& document, const std::string& name = "Project",
                   const std::unordered_map<std::string, std::string>& pictures = {}) {
  return renderProjectPdf(name, document, pictures);
}

// Where each needle appears in `haystack`, in order; npos for a missing one.
std::vector<std::size_t> positions(const std::string& haystack, const std::vector<std::string>& needles) {
  std::vector<std::size_t> found;
  for (const std::string& needle : needles) found.push_back(haystack.find(needle));
  return found;
}

std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  // Moves on by one character after a hit, so overlapping matches would be counted as well.
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// pdftotext ends each page with a form feed, the last one included, so their number is the page
// count.
std::size_t pages(const std::string& pdfText) { return count(pdfText, "\f"); }

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the test itself running.
#define REQUIRE_PDF_TOOLS() \
  if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts) is not installed"

TEST(PdfRender, ARichDocumentKeepsItsTextInOrderWithRobotoEmbedded) {
  REQUIRE_PDF_TOOLS();
  const json document = json::parse(R"({"type":"doc","content":[
    {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Quarterly plan"}]},
    {"type":"paragraph","content":[{"type":"text","text":"Intro with "},{"type":"text","text":"bold","marks":[{"type":"bold"}]},{"type":"text","text":" words"}]},
    {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Второй раздел"}]},
    {"type":"paragraph","content":[{"type":"text","text":"Съешь же ещё этих мягких французских булок"}]},
    {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Bullet one"}]}]}]},
    {"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Numbered one"}]}]}]},
    {"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":true},"content":[{"type":"paragraph","content":[{"type":"text","text":"Done item"}]},
      {"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":false},"content":[{"type":"paragraph","content":[{"type":"text","text":"Nested item"}]}]}]}]}]},
    {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Quoted words"}]}]},
    {"type":"callout","attrs":{"emoji":"💡"},"content":[{"type":"paragraph","content":[{"type":"text","text":"Callout words"}]}]},
    {"type":"details","content":[{"type":"detailsSummary","content":[{"type":"text","text":"Toggle summary"}]},{"type":"detailsContent","content":[{"type":"paragraph","content":[{"type":"text","text":"Hidden words"}]}]}]},
    {"type":"codeBlock","content":[{"type":"text","text":"int main() {\n    return 0;\n}"}]},
    {"type":"horizontalRule"},
    {"type":"paragraph","content":[{"type":"text","text":"Final words"}]}
  ]})");
  // The project name equals the document's first heading, the case in which the title could be
  // printed twice.
  const PdfTools pdf(render(document, "Quarterly plan"));
  const std::string out = pdf.text();
  EXPECT_EQ(count(out, "Quarterly plan"), 1u) << "the title heading is printed once";
  // Listed in document order. "Intro with bold words" spans three text nodes, so finding it shows
  // that runs join without gaps, and "1." stands in no text node: it is the marker drawn for the
  // ordered list.
  const auto found = positions(out, {"Quarterly plan", "Intro with bold words", "Второй раздел", "французских булок",
                                     "Bullet one", "1.", "Numbered one", "Done item", "Nested item", "Quoted words",
                                     "Callout words", "Toggle summary", "Hidden words", "int main() {",
                                     "return 0;", "Final words"});
  for (std::size_t i = 0; i < found.size(); ++i) {
    ASSERT_NE(found[i], std::string::npos) << "missing text #" << i << " in:\n" << out;
    if (i > 0) {
      EXPECT_LT(found[i - 1], found[i]) << "text #" << i << " out of order";
    }
  }
  // The code's leading spaces are kept: its second line starts further right.
  const std::string laidOut = pdf.layoutText();
  // Measures the distance from the preceding line break, so a larger value lies further right. On
  // the very first line rfind gives npos and the unsigned subtraction wraps round to at + 1, which
  // is still the right distance.
  const auto column = [&](const std::string& needle) {
    const std::size_t at = laidOut.find(needle);
    return at == std::string::npos ? std::string::npos : at - laidOut.rfind('\n', at);
  };
  // npos is the largest possible value, so without this check a missing line would pass the
  // comparison below.
  ASSERT_NE(column("return 0;"), std::string::npos);
  EXPECT_GT(column("return 0;"), column("int main() {"));
  const std::string fonts = pdf.fonts();
  EXPECT_NE(fonts.find("Roboto-Regular"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Roboto-Medium"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Roboto-Italic"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font is embedded:\n" << fonts;
}

TEST(PdfRender, ALongCodeBlockBreaksAcrossPagesKeepingEveryLineOnceInOrder) {
  REQUIRE_PDF_TOOLS();
  std::string code;
  for (int i = 1; i <= 160; ++i) code += "code line " + std::to_string(1000 + i) + (i < 160 ? "\n" : "");
  const json document = doc({paragraph("Before the code"),
                             {{"type", "codeBlock"}, {"content", json::array({text(code)})}},
                             paragraph("After the code")});
  const std::string out = PdfTools(render(document)).text();
  // Proves that the block really was split; on a single page the order checks would say nothing
  // about page breaks.
  EXPECT_GE(pages(out), 2u);
  std::size_t last = out.find("Before the code");
  ASSERT_NE(last, std::string::npos);
  for (int i = 1; i <= 160; ++i) {
    const std::string line = "code line " + std::to_string(1000 + i);
    ASSERT_EQ(count(out, line), 1u) << line;
    const std::size_t at = out.find(line);
    EXPECT_GT(at, last) << line << " out of order";
    last = at;
  }
  EXPECT_GT(out.find("After the code"), last);
}

// The type applies to the cells, tableHeader or tableCell. The row node is a tableRow in both
// cases, so a header row is recognisable only by its cells.
json tableRow(const std::string& type, const std::vector<std::string>& cells) {
  json row = {{"type", "tableRow"}, {"content", json::array()}};
  for (const std::string& cell : cells) {
    row["content"].push_back({{"type", type}, {"content", json::array({paragraph(cell)})}});
  }
  return row;
}

TEST(PdfRender, ALongTableBreaksBetweenRowsAndRepeatsAHeaderRow) {
  REQUIRE_PDF_TOOLS();
  // The second pass puts the same words into ordinary cells, to show that a first row is not
  // repeated merely for being first.
  for (const bool withHeader : {true, false}) {
    json rows = json::array({tableRow(withHeader ? "tableHeader" : "tableCell", {"Heading A", "Heading B"})});
    for (int i = 1; i <= 120; ++i) rows.push_back(tableRow("tableCell", {"row " + std::to_string(500 + i), "value"}));
    const std::string out = PdfTools(render(doc({{{"type", "table"}, {"content", rows}}}))).text();
    const std::size_t pageCount = pages(out);
    ASSERT_GE(pageCount, 2u);
    // As a header the row must appear once on each page; as a plain row it is printed once in the
    // whole document.
    EXPECT_EQ(count(out, "Heading A"), withHeader ? pageCount : 1u);
    // Zero works as the start because the heading row comes before "row 501", whose position is
    // therefore above it.
    std::size_t last = 0;
    for (int i = 1; i <= 120; ++i) {
      const std::string row = "row " + std::to_string(500 + i);
      ASSERT_EQ(count(out, row), 1u) << row;
      EXPECT_GT(out.find(row), last) << row << " out of order";
      last = out.find(row);
    }
  }
}

TEST(PdfRender, ARowTallerThanAPageIsCutBetweenTheLinesOfItsCells) {
  REQUIRE_PDF_TOOLS();
  json cell = {{"type", "tableCell"}, {"content", json::array()}};
  // Ninety paragraphs in one cell do not fit on a page, and with a single row there is no row
  // boundary to break at, so the break has to fall inside the cell.
  for (int i = 1; i <= 90; ++i) cell["content"].push_back(paragraph("cell paragraph " + std::to_string(100 + i)));
  // The second cell has no content at all, so splitting the row must also cope with a cell that
  // has nothing to place.
  const json row = {{"type", "tableRow"},
                    {"content", json::array({cell, {{"type", "tableCell"}, {"attrs", {{"colspan", 1}}}}})}};
  const std::string out = PdfTools(render(doc({{{"type", "table"}, {"content", json::array({row})}}}))).text();
  EXPECT_GE(pages(out), 2u);
  std::size_t last = 0;
  for (int i = 1; i <= 90; ++i) {
    const std::string line = "cell paragraph " + std::to_string(100 + i);
    ASSERT_EQ(count(out, line), 1u) << line;
    EXPECT_GT(out.find(line), last);
    last = out.find(line);
  }
}

TEST(PdfRender, NestedBlocksAreIndentedByTheirOwnAmount) {
  REQUIRE_PDF_TOOLS();
  const json document = json::parse(R"({"type":"doc","content":[
    {"type":"paragraph","content":[{"type":"text","text":"Margin"}]},
    {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Quoted"}]}]},
    {"type":"details","content":[{"type":"detailsSummary","content":[{"type":"text","text":"Summary"}]}]},
    {"type":"callout","content":[{"type":"paragraph","content":[{"type":"text","text":"Called"}]}]},
    {"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":false},"content":[
      {"type":"paragraph","content":[{"type":"text","text":"Parent"}]},
      {"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":true},"content":[{"type":"paragraph","content":[{"type":"text","text":"Child"}]}]}]}]}]}
  ]})");
  const PdfTools pdf(render(document));
  // Records a failure for a missing word and returns -1000, so the remaining words are still
  // checked. A fatal ASSERT cannot be used here, since it needs a function that returns void.
  const auto left = [&](const std::string& word) {
    const auto x = pdf.wordLeft(word);
    EXPECT_TRUE(x.has_value()) << word;
    return x.value_or(-1000);
  };
  // A top-level paragraph gives the page margin of about 40. The indents in the table are measured
  // from it, so "Parent" is expected near 40 + 19 = 59.
  const double margin = left("Margin");
  EXPECT_NEAR(margin, 40, 0.5);
  const std::pair<const char*, double> cases[] = {{"Quoted", 12}, {"Summary", 12}, {"Called", 8}, {"Parent", 19}};
  for (const auto& [word, indent] : cases) EXPECT_NEAR(left(word) - margin, indent, 0.5) << word;
  // Measured from the parent item, not the margin: the nested list adds its own 14, which puts
  // "Child" near 73.
  EXPECT_NEAR(left("Child") - left("Parent"), 14, 0.5);
}

TEST(PdfRender, LinksBecomeLinkAnnotations) {
  const json document = doc({{{"type", "paragraph"},
                              {"content", json::array({text("See "),
                                                       {{"type", "text"},
                                                        {"text", "the docs"},
                                                        {"marks", json::array({{{"type", "link"},
                                                                                {"attrs", {{"href", "https://example.com/it's"}}}}})}}})}}});
  // The address contains an apostrophe, a character that can end a quoted string, and the link
  // must survive it. The second search stops just before the apostrophe, so it does not depend on
  // how the PDF writes that character.
  const std::string bytes = render(document);
  EXPECT_NE(bytes.find("/Subtype /Link"), std::string::npos);
  EXPECT_NE(bytes.find("https://example.com/it"), std::string::npos);
}

TEST(PdfRender, StoredAndInlinePicturesAreDrawnAndBrokenOnesLeftOut) {
  const std::string hash = imageHash(kPicture);
  const json picture = {{"type", "image"}, {"attrs", {{"src", imageReference(hash)}, {"width", 900}}}};
  const std::string withPicture = render(doc({picture}), "P", {{hash, kPicture}});
  EXPECT_NE(withPicture.find("/Subtype /Image"), std::string::npos);
  // Three unusable sources: data that is no PNG, a reference whose hash is not in the empty
  // picture map, and a web address. Rendering must still finish, with no image object in the
  // result.
  const json broken = doc({{{"type", "image"}, {"attrs", {{"src", "data:image/png;base64,AAAA"}}}},
                           {{"type", "image"}, {"attrs", {{"src", imageReference(std::string(64, 'a'))}}}},
                           {{"type", "image"}, {"attrs", {{"src", "https://example.com/x.png"}}}}});
  EXPECT_EQ(render(broken).find("/Subtype /Image"), std::string::npos);
}

TEST(PdfRender, UnknownAndMalformedNodesDoNotStopTheExport) {
  REQUIRE_PDF_TOOLS();
  // Four hundred nested quotes exercise very deep recursion. No check below looks for the
  // innermost text; what counts is that the rest of the document still comes out.
  json deep = paragraph("deep text");
  for (int i = 0; i < 400; ++i) deep = {{"type", "blockquote"}, {"content", json::array({deep})}};
  // The entries each break a different expectation: an unknown type, children that are no objects,
  // attributes of the wrong type, a huge colspan with a negative rowspan, and containers with
  // nothing in them. The plain paragraph at the end shows that rendering got past them all.
  const json document = json::parse(R"({"type":"doc","content":[
    {"type":"mystery","content":[{"type":"text","text":"ghost"}]},
    5, "text", null, {"content":"no type"},
    {"type":"heading","attrs":{"level":"big"},"content":[{"type":"text","text":"Stringly heading"}]},
    {"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"colspan":1e9,"rowspan":-3}}]}, {"type":"tableRow"}]},
    {"type":"table","content":[]},
    {"type":"orderedList","content":[{"type":"listItem"}, 3]},
    {"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":"yes"}}]},
    {"type":"codeBlock","content":[{"type":"text","text":""}]},
    {"type":"image","attrs":{"src":null,"width":"wide"}},
    {"type":"paragraph","content":[{"type":"text","text":"Still here"}]}
  ]})");
  json blocks = document["content"];
  blocks.push_back(deep);
  // The empty project name makes the title fall back to "Untitled", which the next check looks
  // for.
  const std::string out = PdfTools(render(doc(blocks), "")).text();
  EXPECT_NE(out.find("Untitled"), std::string::npos);
  EXPECT_NE(out.find("Stringly heading"), std::string::npos);
  EXPECT_NE(out.find("Still here"), std::string::npos);
  // An unknown node disappears together with its content, whereas the heading with an unusable
  // level above keeps its text.
  EXPECT_EQ(out.find("ghost"), std::string::npos);
  // The root itself may be malformed too: neither a bare string nor an object without type and
  // content may make the renderer throw.
  EXPECT_NO_THROW(render(json("not a document")));
  EXPECT_NO_THROW(render(json::object()));
}

}  // namespace
}  // namespace veltra
