// The search tool over the real documents area: its entries are kept between
// calls, yet every call sees the workspace as it is now.
#include <gtest/gtest.h>

#include "bridge/call_tool.h"
#include "bridge/tool_handlers.h"
#include "bridge/workspace_tool_documents.h"
#include "core/store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

// Calls the search tool through one `ToolHandlers` for the whole test, so whatever entries it
// keeps live on from one call to the next.
class WorkspaceToolSearchTest : public ::testing::Test {
 protected:
  WorkspaceToolSearchTest() : harness_(options()) {
    harness_.hydrate();
    handlers_ = std::make_unique<ToolHandlers>(harness_.store(), workspaceToolDocuments());
  }

  static ProjectStoreOptions options() {
    auto options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }

  nlohmann::ordered_json ok(const std::string& name, const nlohmann::json& args) {
    const ToolResult result = callTool(name, args, *handlers_);
    EXPECT_TRUE(result.ok) << name << ": " << result.error;
    return result.result;
  }

  // "kind:title" of every hit.
  std::vector<std::string> search(const std::string& query) {
    std::vector<std::string> hits;
    for (const auto& hit : ok("search", {{"query", query}})) {
      hits.push_back(hit["kind"].get<std::string>() + ":" + hit["title"].get<std::string>());
    }
    return hits;
  }

  StoreHarness harness_;
  std::unique_ptr<ToolHandlers> handlers_;
};

TEST_F(WorkspaceToolSearchTest, EachCallSeesTasksAndNamesAsTheyAreNow) {
  const std::string projectId = ok("create_project", {{"name", "Launch plan"}})["id"];
  // Searching before the task exists gives the tool a chance to keep entries that the next calls
  // must not answer from.
  EXPECT_EQ(search("banners"), std::vector<std::string>{});

  const std::string taskId =
      ok("create_task", {{"projectId", projectId}, {"text", "Order the banners"}})["id"];
  EXPECT_EQ(search("banners"), std::vector<std::string>{"task:Order the banners"});

  ok("rename_project", {{"projectId", projectId}, {"name", "Autumn fair"}});
  // The lower-case query finds `Autumn fair`, so case does not matter.
  const auto renamed = search("autumn");
  // Must stop the test when nothing was found, since `front()` on an empty vector is undefined.
  ASSERT_FALSE(renamed.empty());
  EXPECT_EQ(renamed.front(), "project:Autumn fair");

  ok("delete_task", {{"projectId", projectId}, {"taskId", taskId}});
  // Rules out the task's own hit only; a hit of another kind for the same word would be accepted.
  for (const std::string& hit : search("banners")) EXPECT_NE(hit, "task:Order the banners");

  ok("delete_project", {{"projectId", projectId}});
  EXPECT_EQ(search("autumn"), std::vector<std::string>{}) << "a trashed project is not searched";
  // A blank query finds nothing rather than everything.
  EXPECT_EQ(search("   "), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltra
