/*
 * Checks that the label stored inside a task mention follows the text of the task it points to.
 * The first tests call refreshMentionLabels on bare JSON and look at both its return value and the
 * document it edits in place. The fixture tests attach a MentionLabelKeeper to the harness's store
 * and give it a post function that only queues work in `posted`. A test can therefore inspect the
 * store between the operation and the rewrite, then let the rewrite happen with runPosted.
 */
#include "documents/mention_labels.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/store_harness.h"

namespace veltra {
namespace {

using json = nlohmann::json;
using testing::StoreHarness;

json mention(const std::string& taskId, const std::string& label) {
  return {{"type", "taskMention"}, {"attrs", {{"taskId", taskId}, {"label", label}}}};
}

json paragraph(json inlines) { return {{"type", "paragraph"}, {"content", std::move(inlines)}}; }

json doc(json blocks) { return {{"type", "doc"}, {"content", std::move(blocks)}}; }

// Walks depth first, so labels come out in reading order. A mention must have `attrs`, and its
// label must be a string or absent ("?" stands in for an absent one).
std::vector<std::string> labelsOf(const json& node) {
  std::vector<std::string> labels;
  if (!node.is_object()) return labels;
  if (node.value("type", "") == "taskMention") labels.push_back(node["attrs"].value("label", "?"));
  if (node.contains("content") && node["content"].is_array()) {
    for (const json& child : node["content"]) {
      for (std::string& label : labelsOf(child)) labels.push_back(std::move(label));
    }
  }
  return labels;
}

TEST(RefreshMentionLabels, RewritesEveryMentionOfAChangedTaskNestedOrNot) {
  json document = doc({paragraph({mention("t1", "Old"), {{"type", "text"}, {"text", " and "}}, mention("t2", "Other")}),
                       {{"type", "blockquote"}, {"content", {paragraph({mention("t1", "Old")})}}}});
  EXPECT_TRUE(refreshMentionLabels(document, {{"t1", "New"}}));
  EXPECT_EQ(labelsOf(document), (std::vector<std::string>{"New", "Other", "New"}));
  EXPECT_FALSE(refreshMentionLabels(document, {{"t1", "New"}})) << "labels already current";
}

TEST(RefreshMentionLabels, ToleratesOddShapes) {
  for (json odd : {json(nullptr), json("text"), json::array(), doc(json::object()),
                   doc({paragraph({{{"type", "taskMention"}}})}),
                   doc({paragraph({{{"type", "taskMention"}, {"attrs", {{"taskId", 7}}}}})}), doc({42})}) {
    // The return value alone would not reveal a half-done edit, so the whole value is compared
    // with a copy taken before the call.
    const json before = odd;
    EXPECT_FALSE(refreshMentionLabels(odd, {{"t1", "New"}})) << before.dump();
    EXPECT_EQ(odd, before);
  }
  // Unlike the shapes above, this mention has a usable taskId, so its null label counts as out of
  // date and is replaced.
  json nullLabel = doc({paragraph({{{"type", "taskMention"}, {"attrs", {{"taskId", "t1"}, {"label", nullptr}}}}})});
  EXPECT_TRUE(refreshMentionLabels(nullLabel, {{"t1", "New"}}));
  EXPECT_EQ(labelsOf(nullLabel), std::vector<std::string>{"New"});
}

class MentionLabels : public ::testing::Test {
 protected:
  MentionLabels() : h(options()) {
    h.hydrate();
    tasks = h.store().addProject("Tasks");
    h.store().addTask(tasks, "t1", "Write tests", "m1");
    h.store().addTask(tasks, "t2", "Ship it", "m2");
    notes = h.store().addProject("Notes");
    h.store().updateProjectContent(notes, JsonText::fromJson(doc({paragraph({mention("t1", "Write tests")})})));
    plain = h.store().addProject("Plain");
    h.runPending();
  }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }
  void rename(const std::string& taskId, const std::string& text) {
    TaskPatch patch;
    patch.text = text;
    h.store().updateTaskDetails(tasks, taskId, patch);
  }
  // Each entry is taken off the queue before it runs, so work that posts more work can append
  // safely, and the loop runs that too.
  void runPosted() {
    while (!posted.empty()) {
      auto work = std::move(posted.front());
      posted.pop_front();
      work();
    }
  }
  std::vector<std::string> storedLabels(const std::string& projectId) {
    return labelsOf(h.state().findProject(projectId)->content.parse());
  }

  StoreHarness h;
  // Belongs to the fixture and so outlives a keeper declared in a test body, which lets queued
  // work run after its keeper is gone.
  std::deque<std::function<void()>> posted;
  std::string tasks;
  std::string notes;
  std::string plain;
};

TEST_F(MentionLabels, ARenamedTaskRenamesItsMentionsAfterTheOperation) {
  MentionLabelKeeper keeper(h.store(), [this](std::function<void()> work) { posted.push_back(std::move(work)); });
  const JsonText plainContent = h.state().findProject(plain)->content;
  rename("t1", "  Write more tests ");
  EXPECT_EQ(storedLabels(notes), std::vector<std::string>{"Write tests"}) << "not inside the operation";
  ASSERT_EQ(posted.size(), 1u);
  // Arrives while the first rewrite is still queued. That single entry has to use the text current
  // when it runs, so the label goes from "Write tests" straight to "Write all tests".
  rename("t1", "Write all tests");
  EXPECT_EQ(posted.size(), 1u) << "one rewrite for renames in a row";
  runPosted();
  EXPECT_EQ(storedLabels(notes), std::vector<std::string>{"Write all tests"});
  EXPECT_TRUE(h.state().findProject(plain)->content.sameBuffer(plainContent)) << "a document without mentions is untouched";
}

TEST_F(MentionLabels, OtherChangesRewriteNothing) {
  MentionLabelKeeper keeper(h.store(), [this](std::function<void()> work) { posted.push_back(std::move(work)); });
  TaskPatch status;
  status.status = TaskStatus::Done;
  h.store().updateTaskDetails(tasks, "t1", status);
  rename("t2", "Ship it today");
  // A blank text must not become a label. Whether any of these three changes posts work is left
  // open; only the stored labels are checked after draining the queue.
  rename("t1", "   ");
  runPosted();
  EXPECT_EQ(storedLabels(notes), std::vector<std::string>{"Write tests"});
}

TEST_F(MentionLabels, ADroppedKeeperPostsNothingAndItsPostedWorkDoesNothing) {
  {
    MentionLabelKeeper keeper(h.store(), [this](std::function<void()> work) { posted.push_back(std::move(work)); });
    rename("t1", "First");
  }
  // The keeper is gone, so the queue stays at the one entry from "First", and running that entry
  // must leave the label alone.
  rename("t1", "Second");
  EXPECT_EQ(posted.size(), 1u);
  runPosted();
  EXPECT_EQ(storedLabels(notes), std::vector<std::string>{"Write tests"});
}

}  // namespace
}  // namespace veltra
