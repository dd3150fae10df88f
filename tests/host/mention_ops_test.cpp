// Mention candidates, backlinks and the task keys over the channel, against
// the whole engine with a real store.
#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

class MentionOpsTest : public OpClientTest {
 protected:
  // Adds a project whose document is one paragraph: the text "See " followed by one mention per
  // given id. An id passed twice gives two mentions, and the ids need not belong to existing
  // tasks. Returns the id that addProject answered.
  std::string project(const std::string& name, const std::vector<std::string>& mentionedTaskIds = {}) {
    const std::string id = ok("addProject", {{"name", name}});
    json inline_ = json::array({json{{"type", "text"}, {"text", "See "}}});
    for (const std::string& taskId : mentionedTaskIds) {
      inline_.push_back({{"type", "taskMention"}, {"attrs", {{"taskId", taskId}, {"label", "old"}}}});
    }
    ok("updateProjectContent",
       {{"projectId", id},
        {"content", {{"type", "doc"}, {"content", json::array({json{{"type", "paragraph"}, {"content", inline_}}})}}}});
    return id;
  }
  void task(const std::string& projectId, const std::string& taskId, const std::string& text,
            const std::string& status = "not_started") {
    // The mark id is derived from the task id, "t1" giving "t1-m", so it stays distinct as long as
    // the task ids are. A status other than not_started takes a second op, since none is passed
    // here.
    ok("addTask", {{"projectId", projectId}, {"taskId", taskId}, {"text", text}, {"markId", taskId + "-m"}});
    if (status != "not_started") {
      ok("updateTaskDetails", {{"projectId", projectId}, {"taskId", taskId}, {"patch", {{"status", status}}}});
    }
  }
  // Searches the tasks of all projects in a fresh snapshot, so it shows what the engine holds now
  // rather than what an op replied. An unknown id gives null.
  json snapshotTask(const std::string& taskId) {
    const json snapshot = ok("query.snapshot", json::object());
    for (const json& p : snapshot["projects"]) {
      for (const json& t : p["tasks"]) {
        if (t["id"] == taskId) return t;
      }
    }
    return nullptr;
  }
  // Pulls one text field out of each item, keeping the list order, so a test can compare order and
  // content at once. A value that is not a string throws.
  static std::vector<std::string> field(const json& list, const char* name) {
    std::vector<std::string> out;
    for (const json& item : list) out.push_back(item[name].get<std::string>());
    return out;
  }
};

TEST_F(MentionOpsTest, CandidatesAcrossProjectsNotDoneAndPrefixFirst) {
  const std::string a = project("Alpha");
  const std::string b = project("Beta");
  task(a, "t1", "Zeta read notes zq", "done");
  task(a, "t2", "Prepare zq");
  task(b, "t3", "  zq review plan  ", "in_progress");
  task(b, "t4", "unrelated");

  // The query is trimmed and matched without regard to case. The label of t3 starts with "zq" once
  // its own spaces are trimmed, so it leads. Of the other two, the done task t1 comes last
  // although it was added first, and t4 does not match.
  const json found = ok("query.mentionCandidates", {{"query", " ZQ "}});
  EXPECT_EQ(field(found, "label"), (std::vector<std::string>{"zq review plan", "Prepare zq", "Zeta read notes zq"}));
  // Equality on the whole object fixes the exact set of fields, and the label must be the trimmed
  // text.
  EXPECT_EQ(found[0], (json{{"id", "t3"}, {"label", "zq review plan"}, {"projectId", b}, {"projectName", "Beta"},
                            {"status", "in_progress"}}));
  EXPECT_TRUE(ok("query.mentionCandidates", {{"query", "no such words"}}).empty());
}

TEST_F(MentionOpsTest, CandidatesStopAtTwentyAndSkipTrashedProjects) {
  const std::string many = project("Many");
  // Starting at 100 gives all labels the same width, so order by text and order of creation agree.
  // The 25 tasks run from 100 to 124, and the twentieth is 119.
  for (int i = 0; i < 25; ++i) task(many, "m" + std::to_string(i), "bulk item " + std::to_string(100 + i));
  const json found = ok("query.mentionCandidates", {{"query", "bulk"}});
  ASSERT_EQ(found.size(), 20u);
  EXPECT_EQ(found.back()["label"], "bulk item 119");
  // Everything, seed tasks included, is still capped when the query is empty.
  EXPECT_EQ(ok("query.mentionCandidates", json::object()).size(), 20u);

  // Deleting the project must remove its tasks from the candidates at once: the same query found
  // twenty a moment ago.
  ok("deleteProject", {{"projectId", many}});
  EXPECT_TRUE(ok("query.mentionCandidates", {{"query", "bulk"}}).empty());
}

TEST_F(MentionOpsTest, BacklinksCountMentionsPerProjectAndFollowEdits) {
  const std::string home = project("Home");
  task(home, "target", "Call the plumber");
  // The names are chosen against the expected order: Zulu has two mentions and Alpha one, so
  // sorting by name would put them the wrong way round. The trashed project has three and would
  // lead the list if it still counted. The mention of "other" must not be added to Alpha's count.
  const std::string two = project("Zulu notes", {"target", "target"});
  const std::string one = project("Alpha notes", {"target", "other"});
  const std::string trashed = project("Old notes", {"target", "target", "target"});
  ok("deleteProject", {{"projectId", trashed}});

  json links = ok("query.backlinks", {{"taskId", "target"}});
  EXPECT_EQ(links, (json::array({json{{"projectId", two}, {"projectName", "Zulu notes"}, {"count", 2}},
                                 json{{"projectId", one}, {"projectName", "Alpha notes"}, {"count", 1}}})));

  // The index follows the stored document: a third mention moves Alpha up.
  ok("updateProjectContent",
     {{"projectId", one},
      {"content",
       {{"type", "doc"},
        {"content",
         json::array({json{{"type", "bulletList"},
                           {"content", json::array({json{
                                           {"type", "listItem"},
                                           {"content", json::array({json{
                                                           {"type", "paragraph"},
                                                           {"content", json::array({
                                                                           json{{"type", "taskMention"}, {"attrs", {{"taskId", "target"}}}},
                                                                           json{{"type", "taskMention"}, {"attrs", {{"taskId", "target"}}}},
                                                                           json{{"type", "taskMention"}, {"attrs", {{"taskId", "target"}}}},
                                                                       })}}})}}})}}})}}}});
  // The new mentions sit in a paragraph inside a list item, so counting has to reach nested nodes.
  // The update replaces the document, so Alpha goes from 1 to 3, not to 4, and passes Zulu's 2.
  links = ok("query.backlinks", {{"taskId", "target"}});
  EXPECT_EQ(field(links, "projectName"), (std::vector<std::string>{"Alpha notes", "Zulu notes"}));
  EXPECT_EQ(links[0]["count"], 3);
  // A task nobody mentions is a valid question with an empty answer, while leaving out the task id
  // is refused. The default of true makes a reply without an ok field fail the check.
  EXPECT_TRUE(ok("query.backlinks", {{"taskId", "nobody"}}).empty());
  EXPECT_FALSE(call("query.backlinks", json::object()).value("ok", true));
}

TEST_F(MentionOpsTest, StatusKeyCyclesAndReportsTheNewStatus) {
  const std::string p = project("Keys");
  task(p, "k", "Press keys");
  // Three presses make the full circle from not_started through in_progress and done back to
  // not_started. The op answers with the new status, and the snapshot confirms what was stored.
  EXPECT_EQ(ok("task.cycleStatus", {{"projectId", p}, {"taskId", "k"}}), "in_progress");
  EXPECT_EQ(ok("task.cycleStatus", {{"projectId", p}, {"taskId", "k"}}), "done");
  EXPECT_NE(snapshotTask("k")["completedAt"], nullptr);
  EXPECT_EQ(ok("task.cycleStatus", {{"projectId", p}, {"taskId", "k"}}), "not_started");
  EXPECT_EQ(snapshotTask("k")["status"], "not_started");
  EXPECT_FALSE(call("task.cycleStatus", {{"projectId", p}, {"taskId", "missing"}}).value("ok", true));
}

TEST_F(MentionOpsTest, DueKeyStepsThroughTodayTomorrowWeekAndClears) {
  const std::string p = project("Due");
  task(p, "d", "Pay rent");
  // Starts from a due date that is none of the steps and has a time of day, so the first press
  // must move to today and also drop the time.
  ok("updateTaskDetails", {{"projectId", p}, {"taskId", "d"}, {"patch", {{"dueDate", 1000}, {"dueHasTime", true}}}});
  // Today comes from the engine, so the expected dates rest on the same calendar day as the op
  // rather than on a second calculation in the test.
  const std::string today = ok("query.today", json::object());
  std::vector<std::string> days;
  for (int press = 0; press < 3; ++press) {
    const json step = ok("task.stepDueDate", {{"projectId", p}, {"taskId", "d"}});
    const json stored = snapshotTask("d");
    EXPECT_EQ(stored["dueDate"], step["dueDate"]);
    // A missing field counts as false, so the check accepts a snapshot that leaves the flag out.
    EXPECT_EQ(stored.value("dueHasTime", false), false);
    days.push_back(step["date"]);
  }
  // Rearranges an ISO date by position: "2025-03-09" gives "09", "03" and "2025", joined as
  // "09.03.2025", the form in which the op reports its date.
  const auto dotted = [](const std::string& iso) { return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4); };
  // The three presses must land on today, one day later and seven days later, counted from today
  // rather than from the previous step.
  EXPECT_EQ(days, (std::vector<std::string>{
                      dotted(today), dotted(ok("query.addDaysToIsoDate", {{"date", today}, {"days", 1}})),
                      dotted(ok("query.addDaysToIsoDate", {{"date", today}, {"days", 7}}))}));
  // The fourth press clears the date, and both fields of the answer are then null.
  EXPECT_EQ(ok("task.stepDueDate", {{"projectId", p}, {"taskId", "d"}}), (json{{"dueDate", nullptr}, {"date", nullptr}}));
  EXPECT_EQ(snapshotTask("d")["dueDate"], nullptr);
}

}  // namespace
}  // namespace veltra
