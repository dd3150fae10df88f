/*
 * Pins down the text-level parts of the PDF export without drawing a PDF: pdfFileName makes a file
 * name from a project name, withoutEmoji cleans text, and inlineRuns turns a paragraph's child
 * nodes into styled runs. The tests feed in literal names, strings or JSON and compare the
 * returned text and run fields.
 */
#include <gtest/gtest.h>

#include "import_export/pdf_file_name.h"
#include "import_export/pdf_inline.h"

namespace veltra {
namespace {

using nlohmann::json;

TEST(PdfFileName, ReplacesForbiddenCharactersAndHyphensCollapsesAndTrims) {
  // Four replaced characters in a row, as in a--//b, leave one underscore, while the spaces around
  // a replaced hyphen stay. A name with nothing left becomes "project", and 150 letters are cut to
  // 100.
  const std::pair<std::string, std::string> cases[] = {
      {"Plan - v2", "Plan _ v2"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"a--//b", "a_b"},
      {"  spaced \t\n name  ", "spaced name"},
      {"   ", "project"},
      {"", "project"},
      {"Отчёт за март", "Отчёт за март"},
      {std::string(150, 'x'), std::string(100, 'x')},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(pdfFileName(name), expected) << name;
}

TEST(PdfInline, EmojiAreRemovedAndTheSpacesLeftCollapse) {
  EXPECT_EQ(withoutEmoji("Ship it 🚀 now"), "Ship it now");
  // Some of these are sequences: a sign with a variation selector, a family held together by
  // zero-width joiners, a flag made of two regional indicators. No joiner or selector may be left
  // behind.
  EXPECT_EQ(withoutEmoji("✅☀️⌚⬛👨‍👩‍👧🇷🇺"), "");
  EXPECT_EQ(withoutEmoji("Привет  мир"), "Привет мир");
}

TEST(PdfInline, MarksBecomeTheRunsLook) {
  const json paragraph = json::parse(R"({"type":"paragraph","content":[
    {"type":"text","text":"bold","marks":[{"type":"bold"},{"type":"italic"}]},
    {"type":"hardBreak"},
    {"type":"text","text":"site","marks":[{"type":"link","attrs":{"href":"https://example.com"}},{"type":"textStyle","attrs":{"color":"#ff0000"}}]},
    {"type":"taskMention","attrs":{"taskId":"t1","label":"gone"}},
    {"type":"text","text":"task","marks":[{"type":"taskHighlight","attrs":{"taskId":"t1","markId":"m1"}}]},
    {"type":"text","text":"lit","marks":[{"type":"highlight"}]},
    {"type":"text","text":"code","marks":[{"type":"code"},{"type":"highlight","attrs":{"color":"#00ff00"}}]},
    {"type":"text","text":"both","marks":[{"type":"underline"},{"type":"strike"}]}
  ]})");
  const std::vector<PdfRun> runs = inlineRuns(paragraph);
  // Eight children give seven runs, because the taskMention yields none. From index 3 on, a run's
  // index is therefore one less than its child's.
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_TRUE(runs[0].bold && runs[0].italic);
  EXPECT_EQ(runs[1].text, "\n");
  EXPECT_EQ(runs[2].link, "https://example.com");
  // This run has no underline mark; the link mark brings the underline.
  EXPECT_TRUE(runs[2].underline);
  EXPECT_EQ(runs[2].color, "#ff0000");  // the later colour wins
  EXPECT_EQ(runs[3].text, "task");
  EXPECT_EQ(runs[3].background, "#fef9c3");
  // A highlight without a colour gets this default. The next run names its own colour, which shows
  // even though the run is also marked as code.
  EXPECT_EQ(runs[4].background, "#fef08a");
  EXPECT_EQ(runs[5].background, "#00ff00");
  EXPECT_TRUE(runs[6].underline && runs[6].strike);
}

TEST(PdfInline, MalformedChildrenAreSkipped) {
  const json paragraph = json::parse(R"({"type":"paragraph","content":[
    {"type":"text","text":5}, 7, {"type":"text","text":"ok","marks":"bold"}, {"type":"text","text":"x","marks":[3,{"type":"link","attrs":{"href":9}}]}
  ]})");
  // The child with a numeric text and the bare 7 are dropped. The other two keep their text and
  // lose only the bad marks: a string in place of the list, a number in place of a mark, and a
  // link whose href is a number.
  const std::vector<PdfRun> runs = inlineRuns(paragraph);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "ok");
  EXPECT_FALSE(runs[1].link.has_value());
  EXPECT_TRUE(inlineRuns(json("text")).empty());
}

}  // namespace
}  // namespace veltra
