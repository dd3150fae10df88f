/*
 * Checks the functions that build and edit rich text documents held as JSON trees: creating a
 * document, lifting a task's highlighted span out, dropping its marks, appending a paragraph and
 * inserting a heading with a list of subtasks. The edits take a source document and return a new
 * value, which the tests mostly compare whole against a tree put together from the shared
 * builders. A span is identified by task id and mark id together. The last test feeds badly shaped
 * input to the edits and checks just the root rule, that a document ends with a paragraph.
 */
#include "core/document_ops.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_builders.h"

namespace veltra {
namespace {

using nlohmann::json;
using test::text;
using test::paragraph;
using test::doc;

// The two task marks differ in both ids. Tests that must tell the ids apart build a third mark
// inline, with task-a but another mark id.
const json kBold = json{{"type", "bold"}};
const json kMarkA = taskHighlightMark("task-a", "mark-a");
const json kMarkB = taskHighlightMark("task-b", "mark-b");

// The array and emptiness checks are fatal because back() on an empty array is undefined. A fatal
// failure returns from this helper alone, so the calling test carries on with its next check.
void expectValidRoot(const json& document) {
  ASSERT_TRUE(document.is_object());
  EXPECT_EQ(document["type"], "doc");
  ASSERT_TRUE(document["content"].is_array());
  ASSERT_FALSE(document["content"].empty());
  EXPECT_EQ(document["content"].back()["type"], "paragraph");
}

TEST(DocumentShapes, EmptyAndTitledDocuments) {
  EXPECT_EQ(emptyDocument(), doc(json::array({paragraph()})));
  EXPECT_EQ(titledDocument("Plan"),
            doc(json::array({json{{"type", "heading"},
                                  {"attrs", {{"level", 1}}},
                                  {"content", json::array({text("Plan")})}},
                             paragraph()})));
  // With no title the heading stays, at level 1, but has no content key at all, rather than an
  // empty text node.
  const json untitled = titledDocument("");
  EXPECT_FALSE(untitled["content"][0].contains("content"));
  EXPECT_EQ(untitled["content"][0]["attrs"]["level"], 1);
}

TEST(DocumentShapes, MarkedTextNodeCarriesOnlyTheTaskMark) {
  EXPECT_EQ(markedTextNode("Ship it", "t1", "m1"),
            (json{{"type", "text"},
                  {"text", "Ship it"},
                  {"marks", json::array({json{{"type", "taskHighlight"},
                                              {"attrs", {{"taskId", "t1"}, {"markId", "m1"}}}}})}}));
}

TEST(TakeTaskFragment, TakesEverySpanNodeWithMarksAndLeavesOtherTasks) {
  // The span is spread over four text nodes in two blocks, one of them also bold and one deep
  // inside a list item, so a search that stops at the first block or at top-level paragraphs would
  // miss part of it.
  const json source = doc(json::array({
      paragraph(json::array({text("Before "), text("Ship ", {kMarkA}),
                             text("the ", {kBold, kMarkA}), text("release", {kMarkA}),
                             text(" after"), text("Other", {kMarkB})})),
      paragraph(json::array({text("Same task, other span",
                                  {taskHighlightMark("task-a", "mark-other")})})),
      json{{"type", "bulletList"},
           {"content", json::array({json{{"type", "listItem"},
                                         {"content", json::array({paragraph(
                                                         json::array({text("tail", {kMarkA})}))})}}})}},
  }));

  const TaskFragmentExtraction taken = takeTaskFragment(source, "task-a", "mark-a");

  // Nodes come out in document order with all their marks. "release" and "tail" end up side by
  // side with equal marks and still stay two nodes, so taking a fragment does not merge it.
  EXPECT_EQ(taken.fragment, json::array({text("Ship ", {kMarkA}), text("the ", {kBold, kMarkA}),
                                         text("release", {kMarkA}), text("tail", {kMarkA})}));
  const json& blocks = taken.document["content"];
  // Three source blocks and one added paragraph make four. The check is fatal because the lines
  // below index up to blocks[3].
  ASSERT_EQ(blocks.size(), 4u);
  // The neighbours left adjacent are merged; the other task's span is untouched.
  EXPECT_EQ(blocks[0], paragraph(json::array({text("Before  after"), text("Other", {kMarkB})})));
  // This paragraph belongs to the same task but has another mark id, so matching on the task id
  // alone would wrongly empty it.
  EXPECT_EQ(blocks[1], source["content"][1]);
  // The emptied list item keeps its (now empty) paragraph; a trailing paragraph follows the list.
  EXPECT_EQ(blocks[2]["content"][0]["content"][0], paragraph());
  EXPECT_EQ(blocks[3], paragraph());
  expectValidRoot(taken.document);
}

TEST(TakeTaskFragment, NoSpanLeavesDocumentAsItWas) {
  const json source = doc(json::array({paragraph(json::array({text("x", {kMarkB})}))}));
  const TaskFragmentExtraction taken = takeTaskFragment(source, "task-a", "mark-a");
  EXPECT_EQ(taken.document, source);
  // The type is checked as well as emptiness because a null JSON value also reports itself as
  // empty.
  EXPECT_TRUE(taken.fragment.is_array());
  EXPECT_TRUE(taken.fragment.empty());
}

// Merging depends on the marks left after removal. In the first paragraph three nodes end up
// without marks and become one, while "Other" keeps its own mark and stays apart. In the second,
// "loud" is left with bold alone, which equals the marks of "er", giving "louder".
TEST(RemoveTaskMarks, KeepsTextDropsOnlyThatMarkAndMergesNeighbours) {
  const json source = doc(json::array({
      paragraph(json::array({text("Before "), text("Ship it", {kMarkA}), text(" now"),
                             text("Other", {kMarkB})})),
      paragraph(json::array({text("loud", {kBold, kMarkA}), text("er", {kBold})})),
      paragraph(json::array({text("kept", {taskHighlightMark("task-a", "mark-other")})})),
  }));

  const json result = removeTaskMarks(source, "task-a", "mark-a");

  EXPECT_EQ(result, doc(json::array({
                        paragraph(json::array({text("Before Ship it now"), text("Other", {kMarkB})})),
                        paragraph(json::array({text("louder", {kBold})})),
                        source["content"][2],
                    })));
  // When the last mark goes, the marks key goes with it. An empty array left behind would make the
  // node unequal to plain text and block later merges based on equality.
  EXPECT_FALSE(result["content"][0]["content"][0].contains("marks"));
}

TEST(AppendParagraph, AddsOneParagraphWithMergedInlineNodes) {
  // Of the four inline entries, the number 7 is dropped for not being a node, the empty text adds
  // nothing, and the two remaining pieces share the same mark and join as "Ship it".
  const json base = doc(json::array({paragraph(json::array({text("Existing")}))}));
  const json result = appendParagraph(
      base, json::array({text("Ship ", {kMarkA}), text("", {kMarkA}), text("it", {kMarkA}), 7}));
  EXPECT_EQ(result, doc(json::array({base["content"][0],
                                     paragraph(json::array({text("Ship it", {kMarkA})}))})));

  // The appended paragraph itself serves as the closing one, even when it has no inline nodes: a
  // document with a single quote grows to two blocks, not three.
  const json afterQuote = appendParagraph(
      doc(json::array({json{{"type", "blockquote"}, {"content", json::array({paragraph()})}}})),
      json::array());
  ASSERT_EQ(afterQuote["content"].size(), 2u);
  EXPECT_EQ(afterQuote["content"][1], paragraph());
}

// The expected list for kItems: one list item per subtask with text, each holding a paragraph
// whose text carries that subtask's own task and mark ids.
json decompositionList() {
  return json{{"type", "bulletList"},
              {"content", json::array({json{{"type", "listItem"},
                                            {"content", json::array({paragraph(json::array(
                                                            {markedTextNode("A", "s1", "sm1")}))})}},
                                       json{{"type", "listItem"},
                                            {"content", json::array({paragraph(json::array(
                                                            {markedTextNode("B", "s2", "sm2")}))})}}})}};
}

const json kHeading3 = json{{"type", "heading"},
                            {"attrs", {{"level", 3}}},
                            {"content", json::array({text("Parent")})}};
// The middle entry has no text and must leave no list item behind, which is why
// decompositionList() has only A and B.
const std::vector<SubtaskSpan> kItems = {{"A", "s1", "sm1"}, {"", "s0", "sm0"}, {"B", "s2", "sm2"}};

// The first match is nested in a quote, so the heading and list go after the whole top-level
// block, not inside it. The later paragraph with the same span gets no second copy. The source
// already ends with a paragraph, so four blocks become six with nothing added at the end.
TEST(InsertDecomposition, GoesAfterFirstBlockHoldingTheParentSpan) {
  const json nestedSpan =
      json{{"type", "blockquote"},
           {"content", json::array({paragraph(json::array({text("Parent", {kMarkA})}))})}};
  const json source = doc(json::array({paragraph(json::array({text("intro")})), nestedSpan,
                                       paragraph(json::array({text("Parent", {kMarkA})})),
                                       paragraph()}));

  const json result = insertDecomposition(source, "task-a", "mark-a", "Parent", kItems);

  EXPECT_EQ(result, doc(json::array({source["content"][0], nestedSpan, kHeading3,
                                     decompositionList(), source["content"][2],
                                     source["content"][3]})));
}

// With no parent span to anchor to, the heading and list go to the end. The list would then be the
// last block, so one empty paragraph is added after it.
TEST(InsertDecomposition, GoesAfterLastBlockWithoutParentSpanAndKeepsTrailingParagraph) {
  const json source = doc(json::array({paragraph(json::array({text("intro")}))}));
  const json result = insertDecomposition(source, "task-a", "mark-a", "Parent", kItems);
  EXPECT_EQ(result, doc(json::array({source["content"][0], kHeading3, decompositionList(),
                                     paragraph()})));
}

// The only item has empty text. Once it is skipped nothing is left to list, and the heading must
// not be inserted on its own either.
TEST(InsertDecomposition, NoItemsLeavesDocumentUnchanged) {
  const json source = doc(json::array({paragraph(json::array({text("Parent", {kMarkA})}))}));
  EXPECT_EQ(insertDecomposition(source, "task-a", "mark-a", "Parent", {{"", "s", "m"}}), source);
}

TEST(DecompositionHeadingText, TrimsAndCutsToTwoHundredCharacters) {
  EXPECT_EQ(decompositionHeadingText("  Plan the launch \n"), "Plan the launch");
  // The limit counts characters, not bytes: 250 two-byte letters are 500 bytes, and a cut at 200
  // bytes would keep only 100 of them.
  std::string longText;
  for (int i = 0; i < 250; ++i) longText += "é";
  const std::string cut = decompositionHeadingText(longText);
  EXPECT_EQ(cut.size(), 400u);  // 200 two-byte characters, none split
  // A text of exactly 200 characters sits on the limit and comes back whole.
  EXPECT_EQ(decompositionHeadingText(std::string(200, 'x')), std::string(200, 'x'));
}

TEST(DocumentOps, MalformedInputsYieldValidDocuments) {
  // The inputs go wrong at successively deeper levels: a root that is no object, content that is
  // missing or no array, children that are no nodes, then text, marks and attrs of the wrong type.
  // An edit must neither throw on these nor return a root without a closing paragraph.
  const std::vector<json> inputs = {
      json(), json(42), json("doc"), json::array(), json{{"type", "doc"}},
      json{{"type", "doc"}, {"content", "oops"}},
      json{{"type", "doc"}, {"content", json::array({1, "x", nullptr, json{{"content", 3}}})}},
      doc(json::array({paragraph(json::array(
          {json{{"type", "text"}, {"text", 5}, {"marks", json::array({kMarkA, 3})}},
           json{{"type", "text"}, {"marks", "bad"}},
           json{{"type", "text"}, {"text", "x"}, {"marks", json::array({json{{"type", "taskHighlight"},
                                                                             {"attrs", 9}}})}}}))})),
  };
  for (const json& input : inputs) {
    // Failures are reported at lines inside expectValidRoot, so the trace is what tells which
    // input caused them.
    SCOPED_TRACE(input.dump());
    expectValidRoot(takeTaskFragment(input, "task-a", "mark-a").document);
    expectValidRoot(removeTaskMarks(input, "task-a", "mark-a"));
    expectValidRoot(appendParagraph(input, json::array({markedTextNode("x", "t", "m")})));
    expectValidRoot(insertDecomposition(input, "task-a", "mark-a", "H", {{"x", "t", "m"}}));
    expectValidRoot(ensureTrailingParagraph(input));
  }
}

}  // namespace
}  // namespace veltra
