/*
 * Checks what is read out of a document tree: its plain text, its numbered headings, the section
 * each task falls under and the mention counts, and then the cache that holds such an index per
 * key. The builders below keep nested documents short enough to write inline, and each test hands
 * its own document straight to the function it checks. The cache test is the one where the order
 * of calls matters, since each lookup depends on what earlier ones stored.
 */
#include "documents/document_text.h"

#include <gtest/gtest.h>

#include "core/document_ops.h"
#include "document_builders.h"
#include "documents/document_index.h"

namespace veltra {
namespace {

using nlohmann::json;
using test::text;
using test::node;
using test::doc;

json heading(int level, json content) { return node("heading", std::move(content), {{"level", level}}); }
json p(json content) { return node("paragraph", std::move(content)); }
// The last id is derived from the task id, so two spans of t3 both carry t3-m.
json task(const std::string& value, const std::string& id) { return markedTextNode(value, id, id + "-m"); }

TEST(DocumentPlainText, JoinsTextWithSpacesBetweenContainers) {
  // Containers are parted by one space, but a hard break adds none, which is why Hello and world
  // run together. Mention labels and image alt text are left out, runs of whitespace shrink to one
  // space, and the empty paragraph leaves no trailing space.
  const json document = doc(json::array({
      heading(1, {text("Title")}),
      p({text("Hello"), node("hardBreak"), text("world"), node("taskMention", {}, {{"label", "x"}})}),
      node("bulletList", {node("listItem", {p({text("  item\n\tone ")})})}),
      node("image", {}, {{"alt", "ignored"}}),
      p({}),
  }));
  EXPECT_EQ(documentPlainText(document), "Title Helloworld item one");
  EXPECT_EQ(documentPlainText(nullptr), "");
  EXPECT_EQ(documentPlainText(json("not a doc")), "");
}

TEST(DocumentHeadings, NumbersNonEmptyHeadingsAtAnyDepth) {
  // The empty level-one heading is skipped and takes no number, so the quoted heading is
  // occurrence 1 and the one in the table cell is 2, counting from 0 in document order.
  const json document = doc(json::array({
      heading(2, {text("First")}),
      heading(1, {}),
      node("blockquote", {heading(3, {text(" Quoted "), text("part")})}),
      node("table", {node("tableRow", {node("tableCell", {heading(4, {text("Cell")})})})}),
  }));
  const std::vector<DocumentHeading> headings = documentHeadings(document);
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[0].text, "First");
  EXPECT_EQ(headings[0].level, 2);
  EXPECT_EQ(headings[1].text, "Quoted part");
  EXPECT_EQ(headings[1].occurrence, 1);
  EXPECT_EQ(headings[2].text, "Cell");
  EXPECT_EQ(headings[2].occurrence, 2);
}

TEST(TaskSectionHeadings, NearestLevelOneToThreeHeadingBeforeTheFirstSpan) {
  // Level four does not open a section, so t1 falls under Plan. t3 occurs twice and its first
  // place, in the list, decides. The blank level-one heading has no text to give but still ends
  // the section before it, so t4 has none.
  const json document = doc(json::array({
      p({task("before any heading", "t0")}),
      heading(2, {text("Plan")}),
      heading(4, {text("Details")}),
      p({task("under level four", "t1")}),
      heading(3, {text("Inside "), task("heading span", "t2")}),
      node("bulletList", {node("listItem", {p({task("in list", "t3")})})}),
      heading(1, {text("  ")}),
      p({task("after empty heading", "t4"), task("again", "t3")}),
  }));
  const auto sections = taskSectionHeadings(document);
  EXPECT_FALSE(sections.contains("t0"));
  EXPECT_EQ(sections.at("t1"), (TaskSection{"Plan", 2}));
  // A span inside a heading gets no section from that heading (nor from before).
  EXPECT_FALSE(sections.contains("t2"));
  EXPECT_EQ(sections.at("t3"), (TaskSection{"Inside heading span", 3}));
  EXPECT_FALSE(sections.contains("t4"));
}

TEST(TaskMentionCounts, CountsEveryMention) {
  const json mention = node("taskMention", {}, {{"taskId", "a"}, {"label", "A"}});
  const json document = doc(json::array({p({mention, text(" "), mention}), node("blockquote", {p({mention})})}));
  EXPECT_EQ(taskMentionCounts(document).at("a"), 3);
}

TEST(DocumentIndexCache, RebuildsOnlyWhenTheContentChanges) {
  DocumentIndexCache cache;
  const JsonText first = JsonText::fromJson(doc(json::array({p({text("one")})})));
  const auto index = cache.indexFor("p1", first);
  EXPECT_EQ(index->plainText, "one");
  // Compares the returned handles rather than their contents, since a rebuilt index would hold the
  // same text and go unnoticed.
  EXPECT_EQ(cache.indexFor("p1", first), index);
  EXPECT_EQ(cache.indexFor("p1", JsonText(first.str())), index);  // same text, other buffer
  const auto changed = cache.indexFor("p1", JsonText::fromJson(doc(json::array({p({text("two")})}))));
  EXPECT_NE(changed, index);
  EXPECT_EQ(changed->plainText, "two");
  // Text that does not parse gives an empty index instead of an exception, and it still takes an
  // entry: after p1 is dropped below, p2 is the one that remains.
  EXPECT_EQ(cache.indexFor("p2", JsonText("{not json"))->plainText, "");
  cache.retainOnly({"p2"});
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace veltra
