// query.search over the channel: grouped hits as the palette shows them, and
// entries that follow the workspace after renames, new tasks and deletions.
#include <algorithm>

#include <gtest/gtest.h>

#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

class SearchOpTest : public OpClientTest {
 protected:
  // The options come in by value, so adding the query changes only this copy. A refused call
  // cannot be tested through here; those tests use call() and look at its "ok" field.
  json search(const std::string& query, json extra = json::object()) {
    extra["query"] = query;
    return ok("query.search", extra);
  }

  // "kind:label" of every hit, in order.
  static std::vector<std::string> flat(const json& groups) {
    std::vector<std::string> out;
    for (const json& group : groups) {
      for (const json& hit : group["hits"]) out.push_back(hit["kind"].get<std::string>() + ":" + hit["label"].get<std::string>());
    }
    return out;
  }

  // Builds a document that starts with the level-2 heading "Quarterly goals", followed by one
  // paragraph for each text. The heading counts when expected labels are written: it turns up in
  // the text hit of the last test.
  static json paragraphs(const std::vector<std::string>& texts) {
    json blocks = json::array({json{{"type", "heading"},
                                    {"attrs", {{"level", 2}}},
                                    {"content", json::array({json{{"type", "text"}, {"text", "Quarterly goals"}}})}}});
    for (const std::string& text : texts) {
      blocks.push_back(json{{"type", "paragraph"}, {"content", json::array({json{{"type", "text"}, {"text", text}}})}});
    }
    return json{{"type", "doc"}, {"content", blocks}};
  }
};

TEST_F(SearchOpTest, GroupsHitsByKindWithScoresRangesAndTargets) {
  // The harness seeds sample projects; the checks look at this test's own items.
  const std::string plan = ok("addProject", {{"name", "Plan"}});
  // This replaces the whole document, including the title heading a new project starts with, so
  // the word "plan" is left in the project's name only.
  ok("updateProjectContent", {{"projectId", plan}, {"content", paragraphs({"Nothing to see"})}});
  ok("addTask", {{"projectId", plan}, {"taskId", "task-design"}, {"text", "Update design"}, {"markId", "m1"}});
  const std::string other = ok("addProject", {{"name", "Garden"}});
  ok("updateProjectContent", {{"projectId", other}, {"content", paragraphs({"Buy seeds for the plan"})}});
  const std::string folder = ok("addFolder", {{"name", "Planning"}, {"parentId", nullptr}});

  // The spaces around the query must not matter. The high limit keeps hits from the seeded
  // projects from crowding out the items made above.
  const json groups = search("  plan ", {{"limit", 500}});
  ASSERT_TRUE(groups.is_array());
  std::vector<std::string> kinds;
  for (const json& group : groups) kinds.push_back(group["kind"]);
  // Compares kinds by their place in the list, so the check also holds when some kinds have no
  // group.
  EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), [](const std::string& a, const std::string& b) {
    const std::vector<std::string> order = {"project", "heading", "task", "text", "folder"};
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  }));
  ASSERT_EQ(groups[0]["kind"], "project");
  const json& top = groups[0]["hits"][0];
  EXPECT_EQ(top["score"], 1040);
  EXPECT_EQ(top["projectId"], plan);
  // The marked range covers all four characters of "Plan".
  EXPECT_EQ(top["labelRanges"], json::array({json::array({0, 4})}));

  // Plan's own document text is not repeated; Garden's is, as a snippet.
  bool gardenText = false;
  bool planningFolder = false;
  for (const json& group : groups) {
    for (const json& hit : group["hits"]) {
      if (hit["kind"] == "text") {
        EXPECT_NE(hit["projectId"], plan);
        if (hit["projectId"] == other) gardenText = hit["subtitle"] == "Garden";
      }
      if (hit["kind"] == "folder" && hit["folderId"] == folder) planningFolder = hit["label"] == "Planning";
    }
  }
  EXPECT_TRUE(gardenText);
  EXPECT_TRUE(planningFolder);

  // "des" matches the start of the second word of "Update design". With one kind asked for, a
  // single group may come back.
  const json tasks = search("des", {{"kinds", {"task"}}, {"limit", 500}});
  ASSERT_EQ(tasks.size(), 1u);
  // The task is looked up by id and not by position, because seeded tasks may match "des" too.
  const auto design = std::find_if(tasks[0]["hits"].begin(), tasks[0]["hits"].end(),
                                   [](const json& hit) { return hit["taskId"] == "task-design"; });
  ASSERT_NE(design, tasks[0]["hits"].end());
  EXPECT_EQ((*design)["score"], 632 + 30);
  EXPECT_EQ((*design)["subtitle"], "Plan");

  // Both projects above hold this heading, so it is the limit that cuts the answer to one hit.
  // Each document has the heading once, so occurrence 0 is right whichever project comes first.
  const json heading = search("quarterly goals", {{"kinds", {"heading"}}, {"limit", 1}});
  ASSERT_EQ(heading.size(), 1u);
  ASSERT_EQ(heading[0]["hits"].size(), 1u);
  EXPECT_EQ(heading[0]["hits"][0]["headingOcc"], 0);
  EXPECT_EQ(heading[0]["hits"][0]["heading"], "Quarterly goals");
}

TEST_F(SearchOpTest, BlankQueryAndBadArgumentsAnswerClearly) {
  // A blank query is a valid question with an empty answer, while a missing query, on the next
  // line, is an error.
  EXPECT_EQ(search("   "), json::array());
  EXPECT_FALSE(call("query.search", json::object())["ok"]);
  const json unknownKind = call("query.search", {{"query", "a"}, {"kinds", {"people"}}});
  EXPECT_FALSE(unknownKind["ok"]);
  // The message has to name the refused kind, so the caller can tell which entry of the list was
  // wrong.
  EXPECT_NE(unknownKind["error"].get<std::string>().find("people"), std::string::npos);
  // A limit has to be a number and at least 1: zero is refused here, and text on the next line.
  EXPECT_FALSE(call("query.search", {{"query", "a"}, {"limit", 0}})["ok"]);
  EXPECT_FALSE(call("query.search", {{"query", "a"}, {"limit", "six"}})["ok"]);
}

TEST_F(SearchOpTest, EntriesFollowRenamesNewTasksAndTheTrash) {
  // Made-up words, so the seeded sample projects never match.
  const std::string id = ok("addProject", {{"name", "Xylofon crossing"}});
  const std::string folder = ok("addFolder", {{"name", "Xylofon folder"}, {"parentId", nullptr}});
  // A new project's document starts with its name as the title heading.
  EXPECT_EQ(flat(search("xylofon")), (std::vector<std::string>{"project:Xylofon crossing", "heading:Xylofon crossing",
                                                                "folder:Xylofon folder"}));

  // The prepared entries must not outlive the change that made them stale.
  ok("renameProject", {{"projectId", id}, {"name", "Vexquiz crossing"}});
  ok("renameFolder", {{"folderId", folder}, {"name", "Vexquiz folder"}});
  // Renaming a project leaves its document alone, so the old words are still found in the title
  // heading. The folder has no document and drops out completely.
  EXPECT_EQ(flat(search("xylofon")), std::vector<std::string>{"heading:Xylofon crossing"});
  EXPECT_EQ(flat(search("vexquiz")), (std::vector<std::string>{"project:Vexquiz crossing", "folder:Vexquiz folder"}));

  ok("addTask", {{"projectId", id}, {"taskId", "t-vexquiz"}, {"text", "Feed the jabberwock"}, {"markId", "m"}});
  const json withTask = search("jabberwock");
  ASSERT_EQ(withTask.size(), 1u);
  // The subtitle shows the name the project has now, not the one it was created with.
  EXPECT_EQ(withTask[0]["hits"][0]["subtitle"], "Vexquiz crossing");

  ok("updateProjectContent", {{"projectId", id}, {"content", paragraphs({"Qwixotic zigzags"})}});
  // The heading and the paragraph are joined by a space into one text, so the hit's label begins
  // with words that the query did not ask for.
  EXPECT_EQ(flat(search("qwixotic")), std::vector<std::string>{"text:Quarterly goals Qwixotic zigzags"});

  ok("deleteProject", {{"projectId", id}});
  ok("deleteFolder", {{"folderId", folder}, {"mode", "cascade"}});
  // Deleting the project has to take its name, its text and its task out of the results together;
  // the three checks here cover one each.
  EXPECT_EQ(flat(search("vexquiz")), std::vector<std::string>{});
  EXPECT_EQ(flat(search("qwixotic")), std::vector<std::string>{});
  EXPECT_EQ(flat(search("jabberwock")), std::vector<std::string>{});

  ok("restoreProject", {{"projectId", id}});
  // The task comes back with its project, without being added again.
  EXPECT_EQ(flat(search("jabberwock")), std::vector<std::string>{"task:Feed the jabberwock"});
}

}  // namespace
}  // namespace veltra::testing
