// document.saveBlocks: an open editor saves only its changed top-level blocks
// on top of the document its last save stored. The engine stores what a
// whole save would store, reconciles tasks the same way, and refuses, changing
// nothing, a save computed from a document it no longer holds.
#include <gtest/gtest.h>

#include "../document_builders.h"
#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;
using test::doc;
using test::mark;
using test::node;
using test::paragraph;
using test::text;

constexpr const char* kNotTheBase =
    "the stored document is not the one these blocks were computed from: save the whole document";

json line(const std::string& words) { return paragraph(json::array({text(words)})); }

json lines(std::initializer_list<const char*> words) {
  json blocks = json::array();
  for (const char* word : words) blocks.push_back(line(word));
  return doc(blocks);
}

class BlockSaveTest : public OpClientTest {
 protected:
  BlockSaveTest() {
    projectId_ = ok("addProject", {{"name", "Long"}});
    version_ = ok("document.open", {{"projectId", projectId_}, {"clientId", "a"}})["version"];
  }

  json content() { return ok("query.projectContent", {{"projectId", projectId_}}); }

  // A whole save at the current version; answers its revision.
  std::int64_t saveWhole(const json& document, const json& spans = json::array()) {
    const json report = ok("document.save", {{"projectId", projectId_}, {"version", version_},
                                             {"content", document}, {"spans", spans}});
    EXPECT_EQ(report["saved"], true);
    EXPECT_TRUE(report["revision"].is_number_integer()) << report.dump();
    return report.value("revision", std::int64_t{-1});
  }

  json blockArgs(std::int64_t base, std::size_t count, json changes, json spans = json::array()) {
    return {{"projectId", projectId_}, {"version", version_}, {"base", base}, {"count", count},
            {"changes", std::move(changes)}, {"spans", std::move(spans)}};
  }

  std::string projectId_;
  std::int64_t version_ = 0;
};

TEST_F(BlockSaveTest, ChangedBlocksAreStoredOnTopOfTheLastSave) {
  const std::int64_t first = saveWhole(lines({"a", "b", "c", "d"}));
  const json middle = ok("document.saveBlocks",
                         blockArgs(first, 4, json::array({{{"from", 1}, {"to", 2}, {"blocks", {line("B")}}}})));
  EXPECT_EQ(middle["saved"], true);
  EXPECT_EQ(content(), lines({"a", "B", "c", "d"}));

  // Each save names a new revision; the next one builds on it.
  const std::int64_t second = middle["revision"];
  EXPECT_NE(second, first);
  const json edges = json::array({{{"from", 0}, {"to", 0}, {"blocks", {line("top")}}},
                                  {{"from", 3}, {"to", 4}, {"blocks", json::array()}}});
  const json report = ok("document.saveBlocks", blockArgs(second, 4, edges));
  EXPECT_EQ(content(), lines({"top", "a", "B", "c"}));
  // Nothing changed in the blocks (a save after another page's steps were undone): stored as it is.
  ok("document.saveBlocks", blockArgs(report["revision"], 4, json::array()));
  EXPECT_EQ(content(), lines({"top", "a", "B", "c"}));
}

TEST_F(BlockSaveTest, TasksAreReconciledAsAfterAWholeSave) {
  const json highlight = mark("taskHighlight", {{"taskId", "t1"}, {"markId", "m1"}});
  ok("addTask", {{"projectId", projectId_}, {"taskId", "t1"}, {"text", "Call Ann"}, {"markId", "m1"}});
  const json span = {{"taskId", "t1"}, {"markId", "m1"}, {"text", "Call Ann"}};
  const json task = paragraph(json::array({text("Call Ann", json::array({highlight}))}));
  const std::int64_t base = saveWhole(doc(json::array({line("a"), task, line("c")})), json::array({span}));

  // The block holding the task's only span is deleted: the task goes with it.
  const json report = ok("document.saveBlocks", blockArgs(base, 3, json::array({{{"from", 1}, {"to", 2}, {"blocks", json::array()}}})));
  EXPECT_EQ(report["removed"], json::array({"t1"}));
  EXPECT_EQ(content(), lines({"a", "c"}));
}

// A task renamed while its mention sat in an unchanged block: the stored
// label follows the task, as a whole save would make it.
TEST_F(BlockSaveTest, KeptBlocksGetTheCurrentMentionLabels) {
  const std::string other = ok("addProject", {{"name", "Other"}});
  ok("addTask", {{"projectId", other}, {"taskId", "t9"}, {"text", "Old name"}, {"markId", "m9"}});
  const auto mentioning = [](const char* label) {
    return paragraph(json::array({node("taskMention", json::array(), {{"taskId", "t9"}, {"label", label}})}));
  };
  const std::int64_t base = saveWhole(doc(json::array({mentioning("Old name"), line("b")})));
  ok("updateTaskDetails", {{"projectId", other}, {"taskId", "t9"}, {"patch", {{"text", "New name"}}}});
  ok("document.saveBlocks", blockArgs(base, 2, json::array({{{"from", 1}, {"to", 2}, {"blocks", {line("B")}}}})));
  EXPECT_EQ(content(), doc(json::array({mentioning("New name"), line("B")})));
}

TEST_F(BlockSaveTest, ASaveFromAnotherBaseIsRefusedAndChangesNothing) {
  const std::int64_t base = saveWhole(lines({"a", "b", "c"}));
  const json change = json::array({{{"from", 1}, {"to", 2}, {"blocks", {line("B")}}}});
  EXPECT_EQ(refusal("document.saveBlocks", blockArgs(base + 1, 3, change)), kNotTheBase);
  EXPECT_EQ(refusal("document.saveBlocks", blockArgs(base, 2, change)), kNotTheBase);
  EXPECT_EQ(refusal("document.saveBlocks", blockArgs(base, 3, json::array({{{"from", 2}, {"to", 4}, {"blocks", json::array()}}}))),
            "invalid argument changes: a range lies beyond the document's 3 blocks");
  EXPECT_EQ(refusal("document.saveBlocks", blockArgs(base, 3, json::array({{{"from", -1}, {"to", 1}, {"blocks", json::array()}}}))),
            "invalid argument changes: from must be a whole number from 0");
  EXPECT_EQ(content(), lines({"a", "b", "c"}));

  // Another page stored its whole document: this page's base is gone.
  WsClient pageB(engine_.port());
  ASSERT_EQ(pageB.connect(std::string("/ipc?token=") + EngineHarness::kToken), 101u);
  const auto callB = [&](const std::string& op, json args) {
    const int id = nextId_++;
    pageB.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    return pageB.readReply(id, nullptr);
  };
  callB("document.open", {{"projectId", projectId_}, {"clientId", "b"}});
  const json fromB = callB("document.save", {{"projectId", projectId_}, {"version", version_},
                                             {"content", lines({"from B"})}, {"spans", json::array()}});
  ASSERT_EQ(fromB["result"]["saved"], true) << fromB.dump();
  EXPECT_EQ(refusal("document.saveBlocks", blockArgs(base, 3, change)), kNotTheBase);
  EXPECT_EQ(content(), lines({"from B"}));

  // Stored by anything but a save (an assistant edit): refused too.
  const std::int64_t again = fromB["result"]["revision"];
  ok("updateProjectContent", {{"projectId", projectId_}, {"content", lines({"assistant"})}});
  json args = blockArgs(again, 1, change);
  args.erase("version");  // the reset moved the versions on; the base alone must refuse it
  EXPECT_EQ(refusal("document.saveBlocks", args), kNotTheBase);
  EXPECT_EQ(content(), lines({"assistant"}));
}

}  // namespace
}  // namespace veltra::testing
