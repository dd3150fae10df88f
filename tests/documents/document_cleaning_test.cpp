// Documents from any source are made safe to draw: table spans within the
// table's real size and a sane maximum, colours that are colours.
#include "documents/document_cleaning.h"

#include <gtest/gtest.h>

#include "documents/document_schema.h"
#include "documents/html_to_document.h"

namespace veltra {
namespace {

using nlohmann::json;

// An empty {} argument arrives as null, not as an object, and is turned into an empty attrs object
// so that the cell still has attrs to read.
json cell(json attrs) {
  return json{{"type", "tableCell"},
              {"attrs", attrs.is_object() ? std::move(attrs) : json::object()},
              {"content", json::array({json{{"type", "paragraph"}}})}};
}

// The table comes first in the document because spans reads it at content[0]; a paragraph follows
// it.
json table(const std::vector<std::vector<json>>& rows) {
  json content = json::array();
  for (const auto& row : rows) content.push_back(json{{"type", "tableRow"}, {"content", row}});
  return json{{"type", "doc"},
              {"content", json::array({json{{"type", "table"}, {"content", content}}, json{{"type", "paragraph"}}})}};
}

// "colspan x rowspan" of every cell, row by row.
std::vector<std::string> spans(const json& doc) {
  // A missing span counts as 1, so a cell without the attribute and a cell with an explicit 1 give
  // the same string.
  std::vector<std::string> out;
  for (const auto& row : doc["content"][0]["content"]) {
    for (const auto& c : row["content"]) {
      const json& attrs = c["attrs"];
      out.push_back(attrs.value("colspan", json(1)).dump() + "x" + attrs.value("rowspan", json(1)).dump());
    }
  }
  return out;
}

TEST(DocumentCleaningTest, TableSpansStayInsideTheTable) {
  const json big = 1'000'000'000;
  struct Case {
    const char* name;
    std::vector<std::vector<json>> rows;
    std::vector<std::string> expected;
  };
  // A span is bounded by what the rest of the table holds. Beside a row of three cells, a colspan
  // of a billion becomes 3; a rowspan of 7 starting in the first of two rows becomes 2; 0 and -4
  // become 1. When both rows hold one huge cell, neither gives a real width to cut the other to,
  // so the maximum of 100 applies.
  const std::vector<Case> cases = {
      {"a lone huge cell spans only itself",
       {{cell({{"colspan", big}, {"rowspan", big}})}},
       {"1x1"}},
      {"a huge cell spans the other rows' width",
       {{cell({{"colspan", big}, {"rowspan", 1}})}, {cell({{"colspan", 1}}), cell({}), cell({})}},
       {"3x1", "1x1", "1x1", "1x1"}},
      {"real merges are kept",
       {{cell({{"colspan", 3}, {"rowspan", 2}})}, {cell({{"colspan", 1}}), cell({{"colspan", 2}})}},
       {"3x2", "1x1", "2x1"}},
      {"rowspan ends at the last row",
       {{cell({{"rowspan", 7}}), cell({})}, {cell({})}},
       {"1x2", "1x1", "1x1"}},
      {"spans below one become one",
       {{cell({{"colspan", 0}, {"rowspan", -4}}), cell({})}},
       {"1x1", "1x1"}},
      {"two huge rows stop at the sane maximum",
       {{cell({{"colspan", big}})}, {cell({{"colspan", big}})}},
       {"100x1", "100x1"}},
  };
  for (const auto& c : cases) {
    json doc = table(c.rows);
    cleanDocument(doc);
    EXPECT_EQ(spans(doc), c.expected) << c.name;
  }
}

TEST(DocumentCleaningTest, ColwidthFollowsACutSpan) {
  // The second row has two cells, so the colspan of 5 is cut to 2 and the first two of the five
  // widths stay. Keeping all five would leave more widths than columns spanned.
  json doc = table({{cell({{"colspan", 5}, {"colwidth", {10, 20, 30, 40, 50}}})}, {cell({}), cell({})}});
  EXPECT_TRUE(cleanDocument(doc));
  EXPECT_EQ(doc["content"][0]["content"][0]["content"][0]["attrs"]["colwidth"], json({10, 20}));
}

TEST(DocumentCleaningTest, OnlyColoursReachStyles) {
  // Two of the bad values carry more CSS after a colour name and one is a url(), so a check of how
  // the value begins would let the first kind through into a style.
  json doc = json::parse(R"json({"type":"doc","content":[
    {"type":"paragraph","content":[
      {"type":"text","text":"a","marks":[{"type":"highlight","attrs":{"color":"red;position:fixed;background:url(https://example.com/x)"}}]},
      {"type":"text","text":"b","marks":[{"type":"textStyle","attrs":{"color":"#ef4444"}}]},
      {"type":"text","text":"c","marks":[{"type":"textStyle","attrs":{"color":"url(https://example.com/y)"}}]}]},
    {"type":"table","content":[{"type":"tableRow","content":[
      {"type":"tableCell","attrs":{"colspan":1,"rowspan":1,"backgroundColor":"red; background-image: url(x)"},
       "content":[{"type":"paragraph"}]}]}]}]})json");
  EXPECT_TRUE(cleanDocument(doc));
  const json& inlines = doc["content"][0]["content"];
  // A rejected colour becomes null while its mark and key stay in place. The valid #ef4444 between
  // the two bad ones is untouched.
  EXPECT_EQ(inlines[0]["marks"][0]["attrs"]["color"], nullptr);
  EXPECT_EQ(inlines[1]["marks"][0]["attrs"]["color"], "#ef4444");
  EXPECT_EQ(inlines[2]["marks"][0]["attrs"]["color"], nullptr);
  EXPECT_EQ(doc["content"][1]["content"][0]["content"][0]["attrs"]["backgroundColor"], nullptr);
  EXPECT_FALSE(cleanDocument(doc));  // a clean document is left as it is
}

TEST(DocumentCleaningTest, StoredTextIsParsedOnlyWhenItMayNeedIt) {
  EXPECT_EQ(cleanedDocumentText(R"({"type":"doc","content":[{"type":"paragraph"}]})"), std::nullopt);
  // The text holds colspan followed by a quote but is not JSON. It must give an empty result, not
  // an exception.
  EXPECT_EQ(cleanedDocumentText("not json with colspan\""), std::nullopt);
  // A result is returned because the span had to change, and it is the whole document written out
  // again as JSON text.
  const auto cleaned = cleanedDocumentText(table({{cell({{"colspan", 1'000'000'000}})}}).dump());
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(spans(json::parse(*cleaned)), std::vector<std::string>{"1x1"});
}

TEST(DocumentCleaningTest, ImportedHtmlIsCleaned) {
  // Two rows, the second with two cells, bound the first cell to 2x2 although the HTML asks for a
  // billion by 99.
  const json doc = htmlToDocument(
      R"(<table><tr><td colspan="1000000000" rowspan="99">a</td></tr><tr><td>b</td><td>c</td></tr></table>)"
      R"html(<p><mark data-color="red;position:fixed">m</mark><span style="color: expression(x)">s</span></p>)html");
  EXPECT_EQ(spans(doc), (std::vector<std::string>{"2x2", "1x1", "1x1"}));
  const json& inlines = doc["content"][1]["content"];
  EXPECT_EQ(inlines[0]["marks"][0]["attrs"]["color"], nullptr);
  // Unlike the highlight, which stays with a null colour, the span gives no mark at all, so its
  // text node has no marks key.
  EXPECT_FALSE(inlines[1].contains("marks"));
  EXPECT_EQ(documentSchema().findViolation(doc), std::nullopt);
}

TEST(DocumentCleaningTest, CalloutIconsAreNotContent) {
  // The icon occurs twice in this HTML, as an attribute and as visible text in a span. It has to
  // end up in attrs alone; otherwise the emoji would also become a text block of the callout.
  const json doc = htmlToDocument(
      R"(<div data-type="callout" data-emoji="🔥"><span class="editor-callout-emoji">🔥</span>)"
      R"(<div class="editor-callout-body"><p>Hot</p></div></div>)");
  const json& callout = doc["content"][0];
  EXPECT_EQ(callout["type"], "callout");
  EXPECT_EQ(callout["attrs"]["emoji"], "🔥");
  ASSERT_EQ(callout["content"].size(), 1U);
  EXPECT_EQ(callout["content"][0]["content"][0]["text"], "Hot");
}

}  // namespace
}  // namespace veltra
