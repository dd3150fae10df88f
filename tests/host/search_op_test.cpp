// query.search over the channel: grouped hits as the palette shows them, and
// entries that follow the workspace after renames, new tasks and deletions.
#include <gtest/gtest.h>

#include "channel_client.h"
#include "engine_harness.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

class SearchOpTest : public ::testing::Test {
 protected:
  SearchOpTest() : client_(engine_.port()) {
    EXPECT_EQ(client_.connect(std::string("/ipc?token=") + EngineHarness::kToken), 101u);
  }

  json call(const std::string& op, json args) {
    const int id = nextId_++;
    client_.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    return client_.readReply(id);
  }
  json ok(const std::string& op, json args) {
    json reply = call(op, std::move(args));
    EXPECT_TRUE(reply.value("ok", false)) << op << ": " << reply.dump();
    return reply["result"];
  }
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

  static json paragraphs(const std::vector<std::string>& texts) {
    json blocks = json::array({json{{"type", "heading"},
                                    {"attrs", {{"level", 2}}},
                                    {"content", json::array({json{{"type", "text"}, {"text", "Quarterly goals"}}})}}});
    for (const std::string& text : texts) {
      blocks.push_back(json{{"type", "paragraph"}, {"content", json::array({json{{"type", "text"}, {"text", text}}})}});
    }
    return json{{"type", "doc"}, {"content", blocks}};
  }

  EngineHarness engine_;
  WsClient client_;
  int nextId_ = 1;
};

TEST_F(SearchOpTest, GroupsHitsByKindWithScoresRangesAndTargets) {
  const std::string plan = ok("addProject", {{"name", "Plan"}});
  ok("updateProjectContent", {{"projectId", plan}, {"content", paragraphs({"Nothing to see"})}});
  ok("addTask", {{"projectId", plan}, {"taskId", "task-design"}, {"text", "Update design"}, {"markId", "m1"}});
  const std::string other = ok("addProject", {{"name", "Garden"}});
  ok("updateProjectContent", {{"projectId", other}, {"content", paragraphs({"Buy seeds for the plan"})}});
  ok("addFolder", {{"name", "Planning"}, {"parentId", nullptr}});

  const json groups = search("  plan ");
  ASSERT_TRUE(groups.is_array());
  std::vector<std::string> kinds;
  for (const json& group : groups) kinds.push_back(group["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"project", "text", "folder"}));

  const json& project = groups[0]["hits"][0];
  EXPECT_EQ(project["score"], 1040);
  EXPECT_EQ(project["projectId"], plan);
  EXPECT_EQ(project["labelRanges"], json::array({json::array({0, 4})}));
  // Plan's own document text is not repeated; Garden's is, as a snippet.
  ASSERT_EQ(groups[1]["hits"].size(), 1u);
  EXPECT_EQ(groups[1]["hits"][0]["projectId"], other);
  EXPECT_EQ(groups[1]["hits"][0]["subtitle"], "Garden");
  EXPECT_EQ(groups[2]["hits"][0]["label"], "Planning");

  const json task = search("des");
  ASSERT_EQ(task.size(), 1u);
  EXPECT_EQ(task[0]["hits"][0]["taskId"], "task-design");
  EXPECT_EQ(task[0]["hits"][0]["score"], 632 + 30);

  const json heading = search("quarterly", {{"kinds", {"heading"}}, {"limit", 1}});
  ASSERT_EQ(heading.size(), 1u);
  ASSERT_EQ(heading[0]["hits"].size(), 1u);
  EXPECT_EQ(heading[0]["hits"][0]["headingOcc"], 0);
}

TEST_F(SearchOpTest, BlankQueryAndBadArgumentsAnswerClearly) {
  EXPECT_EQ(search("   "), json::array());
  EXPECT_FALSE(call("query.search", json::object())["ok"]);
  const json unknownKind = call("query.search", {{"query", "a"}, {"kinds", {"people"}}});
  EXPECT_FALSE(unknownKind["ok"]);
  EXPECT_NE(unknownKind["error"].get<std::string>().find("people"), std::string::npos);
  EXPECT_FALSE(call("query.search", {{"query", "a"}, {"limit", 0}})["ok"]);
  EXPECT_FALSE(call("query.search", {{"query", "a"}, {"limit", "six"}})["ok"]);
}

TEST_F(SearchOpTest, EntriesFollowRenamesNewTasksAndTheTrash) {
  const std::string id = ok("addProject", {{"name", "Zebra crossing"}});
  const std::string folder = ok("addFolder", {{"name", "Zebra folder"}, {"parentId", nullptr}});
  EXPECT_EQ(flat(search("zebra")), (std::vector<std::string>{"project:Zebra crossing", "folder:Zebra folder"}));

  // The prepared entries must not outlive the change that made them stale.
  ok("renameProject", {{"projectId", id}, {"name", "Okapi crossing"}});
  ok("renameFolder", {{"folderId", folder}, {"name", "Okapi folder"}});
  EXPECT_EQ(flat(search("zebra")), std::vector<std::string>{});
  EXPECT_EQ(flat(search("okapi")), (std::vector<std::string>{"project:Okapi crossing", "folder:Okapi folder"}));

  ok("addTask", {{"projectId", id}, {"taskId", "t-okapi"}, {"text", "Feed the okapi"}, {"markId", "m"}});
  const json withTask = search("feed");
  ASSERT_EQ(withTask.size(), 1u);
  EXPECT_EQ(withTask[0]["hits"][0]["subtitle"], "Okapi crossing");

  ok("updateProjectContent", {{"projectId", id}, {"content", paragraphs({"Stripes everywhere"})}});
  EXPECT_EQ(flat(search("stripes")), std::vector<std::string>{"text:Quarterly goals Stripes everywhere"});

  ok("deleteProject", {{"projectId", id}});
  ok("deleteFolder", {{"folderId", folder}, {"mode", "cascade"}});
  EXPECT_EQ(flat(search("okapi")), std::vector<std::string>{});
  EXPECT_EQ(flat(search("stripes")), std::vector<std::string>{});

  ok("restoreProject", {{"projectId", id}});
  EXPECT_EQ(flat(search("feed")), std::vector<std::string>{"task:Feed the okapi"});
}

}  // namespace
}  // namespace veltra::testing
