// A peer's call (command line, assistant bridge) is answered only once its
// writes are in the database, and with an error when they could not be
// written; a task and the document that marks it are written together.

#include <gtest/gtest.h>

#include "bridge/assistant_bridge.h"
#include "bridge/engine_commands.h"
#include "core/sqlite_database.h"
#include "core/store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

ToolDocuments plainDocuments() {
  ToolDocuments documents;
  documents.markdownToDocument = [](const std::string& markdown) {
    return nlohmann::json{
        {"type", "doc"},
        {"content",
         {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", markdown}}}}}}}};
  };
  documents.documentToMarkdown = [](const nlohmann::json& document) { return document.dump(); };
  documents.search = [](const StoreState&, const std::string&) {
    return nlohmann::ordered_json::array();
  };
  return documents;
}

class AcknowledgedWrites : public ::testing::Test {
 protected:
  // bridge_ is built from the harness's store, so harness_ has to be declared before it.
  AcknowledgedWrites() : harness_(options()), bridge_(harness_.store(), nullptr, plainDocuments()) {
    harness_.hydrate();
    projectId_ = harness_.store().addProject("Plan");
    // Runs the write of the new project before the test body starts, so a fault set up later in a
    // test hits only that test's own writes.
    harness_.runPending();
  }
  static ProjectStoreOptions options() {
    auto options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }

  // Starts the call; the answer is kept when it comes.
  void call(const std::string& name, const nlohmann::json& args) {
    // Without the reset, the answer to an earlier call would pass for the answer to this one.
    answer_.reset();
    runEngineCommand(harness_.store(), bridge_, name, args,
                     [this](const ToolResult& result) { answer_ = result; });
  }
  void onStorage(const std::string& sql) {
    harness_.onStorage([sql](StorageSession& session) { session.database().execute(sql); });
  }
  // Searches the state that harness_.reload() returns instead of the store's live state. Gives
  // null when the id is not there, so a caller that dereferences the result relies on the project
  // having been stored.
  ProjectPtr stored(const std::string& id) {
    for (const auto& project : harness_.reload().projects) {
      if (project->id == id) return project;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the bridge goes before the harness whose store it
  // was given.
  StoreHarness harness_;
  AssistantBridge bridge_;
  std::string projectId_;
  std::optional<ToolResult> answer_;
};

// Each case expects no answer right after the call, then an answer once the pending work has run,
// and then looks at the stored project. The cases share one project and build on each other:
// create_task can expect exactly one task because no earlier case adds any.
TEST_F(AcknowledgedWrites, AnAnswerComesOnlyAfterTheWritesIncludingTheBufferedDocumentAreStored) {
  struct Case {
    const char* tool;
    nlohmann::json args;
    std::function<bool(const Project&)> storedAfter;
  };
  const std::vector<Case> cases = {
      {"update_project_content",
       {{"projectId", projectId_}, {"markdown", "Confirmed body"}},
       [](const Project& project) {
         return project.content.str().find("Confirmed body") != std::string::npos;
       }},
      {"create_task",
       {{"projectId", projectId_}, {"text", "Stored with its mark"}},
       [](const Project& project) {
         // The record and the document's mark, both.
         return project.tasks.size() == 1 &&
                project.content.str().find(project.tasks[0]->id) != std::string::npos;
       }},
      {"rename_project",
       {{"projectId", projectId_}, {"name", "Renamed"}},
       [](const Project& project) { return project.name == "Renamed"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    call(c.tool, c.args);
    EXPECT_FALSE(answer_) << "answered before the write was done";
    harness_.runPending();  // the fake time stands still: no 100 ms buffer fires
    // Has to be an ASSERT, since the next line dereferences the answer.
    ASSERT_TRUE(answer_);
    EXPECT_TRUE(answer_->ok) << answer_->error;
    EXPECT_TRUE(c.storedAfter(*stored(projectId_)));
  }
}

TEST_F(AcknowledgedWrites, ARefusedWriteIsAnErrorToTheCaller) {
  // With query_only on, SQLite refuses changes on this connection but still runs queries. That is
  // why the writes below must fail while the closing list_projects call must succeed.
  harness_.onStorage(
      [](StorageSession& session) { session.database().execute("PRAGMA query_only = 1"); });
  struct Case {
    const char* name;
    nlohmann::json args;
  };
  // Covers a task with its document, a project record and a setting, so the error has to reach the
  // caller for each of these kinds of write.
  const std::vector<Case> cases = {
      {"create_task", {{"projectId", projectId_}, {"text", "Lost?"}}},
      {"rename_project", {{"projectId", projectId_}, {"name", "Lost?"}}},
      {kSettingsSetCommand, {{"name", "theme"}, {"value", "dark"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    call(c.name, c.args);
    harness_.runPending();
    ASSERT_TRUE(answer_);
    EXPECT_FALSE(answer_->ok);
    EXPECT_NE(answer_->error.find("could not be saved"), std::string::npos) << answer_->error;
  }
  // Reads still answer.
  call("list_projects", nlohmann::json::object());
  harness_.runPending();
  ASSERT_TRUE(answer_);
  EXPECT_TRUE(answer_->ok);
}

TEST_F(AcknowledgedWrites, ATaskWhoseRecordCannotBeWrittenLeavesTheStoredDocumentAlone) {
  // Taken from storage before the fault is installed, as the content to compare with after the
  // failed call.
  const JsonText before = stored(projectId_)->content;
  // The trigger aborts only inserts into tasks; a write of the project's document alone would
  // still go through. An unchanged document therefore shows that it was given up together with the
  // task record.
  onStorage(
      "CREATE TRIGGER fault BEFORE INSERT ON tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
  call("create_task", {{"projectId", projectId_}, {"text", "Half"}});
  harness_.runPending();
  ASSERT_TRUE(answer_);
  EXPECT_FALSE(answer_->ok);
  const ProjectPtr project = stored(projectId_);
  EXPECT_TRUE(project->tasks.empty());
  EXPECT_EQ(project->content, before) << "the mark was stored without its task";
}

}  // namespace
}  // namespace veltra
