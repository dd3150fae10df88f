// What an assistant edits through the tools keeps the tasks it did not mean to
// touch: a body read as Markdown and written back keeps its tasks, also once
// the editor opens it and reconciles, and a task's new text reaches its span.
#include <gtest/gtest.h>

#include "bridge/call_tool.h"
#include "bridge/tool_handlers.h"
#include "bridge/workspace_tool_documents.h"
#include "core/document_ops.h"
#include "core/store_harness.h"
#include "documents/detached_task_registry.h"
#include "documents/task_reconcile.h"
#include "documents/task_remarking.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

// Uses the real `workspaceToolDocuments()`, unlike the handler tests with their fakes, because the
// conversion to Markdown and back is what puts the task spans at risk. Each test writes through
// the tools or the store, reads the stored document's spans, and may then reconcile them as the
// editor does.
class ToolTaskMarksTest : public ::testing::Test {
 protected:
  ToolTaskMarksTest() : harness_(options()) {
    harness_.hydrate();
    handlers_ = std::make_unique<ToolHandlers>(harness_.store(), workspaceToolDocuments());
  }

  static ProjectStoreOptions options() {
    auto options = StoreHarness::defaultOptions();
    options.seedEmptyWorkspace = false;
    return options;
  }

  nlohmann::ordered_json ok(const std::string& name, const json& args) {
    const ToolResult result = callTool(name, args, *handlers_);
    EXPECT_TRUE(result.ok) << name << ": " << result.error;
    return result.result;
  }

  std::string fail(const std::string& name, const json& args) {
    const ToolResult result = callTool(name, args, *handlers_);
    EXPECT_FALSE(result.ok) << name;
    return result.error;
  }

  // `details` must be an object, `json::object()` when there is nothing to add. `projectId` and
  // `text` are set last and win over the same keys in it.
  std::string addTask(const std::string& projectId, const std::string& text, const json& details) {
    json args = details;
    args["projectId"] = projectId;
    args["text"] = text;
    return ok("create_task", args)["id"];
  }

  // Parses the content currently in the store on each call, so a document fetched before a tool
  // call does not follow the changes that call makes.
  json storedDocument(const std::string& projectId) {
    return harness_.state().findProject(projectId)->content.parse();
  }

  // The project opened in the editor: the spans of its stored document are
  // reconciled with its task records.
  ReconcileResult openInEditor(const std::string& projectId) {
    const auto result = reconcileTasks(harness_.store(), registry_, projectId,
                                       documentTaskSpans(storedDocument(projectId)));
    // Without a result the test has already failed here, and the empty `ReconcileResult` merely
    // lets it run on without reading a missing value.
    EXPECT_TRUE(result);
    return result.value_or(ReconcileResult{});
  }

  // id -> "text|status|priority|dueDate" as list_tasks reports it.
  std::map<std::string, std::string> taskSummaries(const std::string& projectId) {
    // Keyed by id, so two summaries can be compared whatever order the tasks are listed in. The
    // due date is dumped as JSON since it may be null: a date shows with its quotes, a missing one
    // as `null`.
    std::map<std::string, std::string> summaries;
    for (const auto& task : ok("list_tasks", {{"projectId", projectId}})) {
      summaries[task["id"].get<std::string>()] =
          task["text"].get<std::string>() + "|" + task["status"].get<std::string>() + "|" +
          task["priority"].get<std::string>() + "|" + task["dueDate"].dump();
    }
    return summaries;
  }

  StoreHarness harness_;
  DetachedTaskRegistry registry_;
  std::unique_ptr<ToolHandlers> handlers_;
};

TEST_F(ToolTaskMarksTest, ReadEditWriteKeepsEveryTaskWhoseLineSurvived) {
  const std::string projectId =
      ok("create_project", {{"name", "Mobile App MVP"},
                            {"markdown", "# Mobile App MVP\n\nGoals for the first release.\n\n## Build"}})["id"];
  // The three tasks differ in status, priority and due date, so a record that was dropped and made
  // anew from its text would show up in the comparison.
  addTask(projectId, "Design the login screen", {{"status", "in_progress"}, {"priority", "high"}});
  addTask(projectId, "Set up the API client", {{"dueDate", "2025-06-01"}});
  addTask(projectId, "Write release notes", {{"status", "done"}, {"priority", "low"}});
  const auto before = taskSummaries(projectId);
  ASSERT_EQ(before.size(), 3U);

  const std::string markdown = ok("get_project", {{"projectId", projectId}})["markdown"];
  // Sends back the Markdown just read with one line added, the way an assistant edits a body.
  ok("update_project_content", {{"projectId", projectId}, {"markdown", markdown + "\nOne more idea.\n"}});

  // Counted before the editor opens, so it is the tool's own write that put the spans back, not
  // the reconciling afterwards.
  EXPECT_EQ(documentTaskSpans(storedDocument(projectId)).size(), 3U);
  const ReconcileResult reconciled = openInEditor(projectId);
  // Reconciling removes the records whose span is gone from the document, as the next test shows,
  // so an empty list means each task was found again.
  EXPECT_TRUE(reconciled.removed.empty());
  EXPECT_EQ(taskSummaries(projectId), before);
  EXPECT_NE(ok("get_project", {{"projectId", projectId}})["markdown"].get<std::string>().find("One more idea."),
            std::string::npos);
}

TEST_F(ToolTaskMarksTest, TasksWhoseTextIsGoneAreStillRemovedOnOpening) {
  const std::string projectId = ok("create_project", {{"name", "Trip"}})["id"];
  const std::string kept = addTask(projectId, "Book the hotel", {{"priority", "high"}});
  const std::string dropped = addTask(projectId, "Rent a car", json::object());
  std::string markdown = ok("get_project", {{"projectId", projectId}})["markdown"];
  // 10 is the length of `Rent a car`. The text must stand unbroken in the Markdown: if `find`
  // missed it, `replace` would throw.
  markdown.replace(markdown.find("Rent a car"), 10, "Take the train");
  ok("update_project_content", {{"projectId", projectId}, {"markdown", markdown}});

  const ReconcileResult reconciled = openInEditor(projectId);
  // The write itself left the record in place, or there would be nothing to remove here. Opening
  // drops exactly the task whose text was replaced.
  EXPECT_EQ(reconciled.removed, std::vector<std::string>{dropped});
  const auto summaries = taskSummaries(projectId);
  ASSERT_EQ(summaries.size(), 1U);
  EXPECT_EQ(summaries.at(kept), "Book the hotel|not_started|high|null");
}

TEST_F(ToolTaskMarksTest, UnchangedBlocksGetTheirSpansBackInPlace) {
  const std::string projectId = ok("create_project", {{"name", "Notes"}})["id"];
  // A task that is only part of its line, in bold, and one inside a list item.
  json document = storedDocument(projectId);
  // Built by hand, because `create_task` appends a paragraph that is the task and nothing else,
  // and so yields neither a task within a line nor one in a list.
  document["content"].push_back(json::parse(R"({"type":"paragraph","content":[
      {"type":"text","text":"Remember to "},
      {"type":"text","marks":[{"type":"bold"},{"type":"taskHighlight","attrs":{"taskId":"t1","markId":"m1"}}],"text":"call Bob"},
      {"type":"text","text":" today"}]})"));
  document["content"].push_back(json::parse(R"({"type":"bulletList","content":[{"type":"listItem","content":[
      {"type":"paragraph","content":[{"type":"text","marks":[{"type":"taskHighlight","attrs":{"taskId":"t2","markId":"m2"}}],"text":"Pack"}]}]}]})"));
  harness_.store().updateProjectContent(projectId, JsonText::fromJson(document));
  // The records use the same task and mark ids as the marks written into the document above, so
  // that spans and records belong together.
  harness_.store().addTask(projectId, "t1", "call Bob", "m1");
  harness_.store().addTask(projectId, "t2", "Pack", "m2");

  const std::string markdown = ok("get_project", {{"projectId", projectId}})["markdown"];
  // The extra paragraph in front moves each block down by one, so a block cannot be recognised by
  // its old position.
  ok("update_project_content", {{"projectId", projectId}, {"markdown", "Intro\n\n" + markdown}});
  const json stored = storedDocument(projectId);
  const auto spans = documentTaskSpans(stored);
  ASSERT_EQ(spans.size(), 2U);
  EXPECT_EQ(spans[0].taskId, "t1");
  EXPECT_EQ(spans[0].markId, "m1");
  // The span covers the same two words as before, not the whole line `Remember to call Bob today`;
  // matching the task text against whole paragraphs could not have restored it.
  EXPECT_EQ(spans[0].text, "call Bob");
  EXPECT_EQ(spans[1].taskId, "t2");
  EXPECT_TRUE(openInEditor(projectId).removed.empty());
  EXPECT_EQ(harness_.state().findProject(projectId)->tasks.size(), 2U);
}

TEST_F(ToolTaskMarksTest, EachTaskIsMarkedOnceAtItsFirstMatch) {
  // An empty paragraph offers no earlier span to carry over, which leaves matching by text as the
  // way to place the marks.
  const json previous = json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})");
  const json next = json::parse(R"({"type":"doc","content":[
      {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Same"}]},
      {"type":"paragraph","content":[{"type":"text","text":"  Same "}]},
      {"type":"paragraph","content":[{"type":"text","text":"Same"}]}]})");
  // Each entry is task id, mark id and text. Both tasks read `Same`, so `t1` takes the first
  // matching paragraph and `t2` has to go on to the next, rather than both marking one place.
  const json marked = restoreTaskMarks(previous, next, {{"t1", "m1", "Same"}, {"t2", "m2", "Same"}});
  const auto spans = documentTaskSpans(marked);
  ASSERT_EQ(spans.size(), 2U);
  EXPECT_EQ(spans[0].taskId, "t1");
  EXPECT_EQ(spans[0].text, "Same");  // the paragraph's spaces stay outside the span
  // The paragraph's single text node was split, with the two leading spaces now a node of their
  // own ahead of the marked one.
  EXPECT_EQ(marked["content"][1]["content"][0]["text"], "  ");
  EXPECT_EQ(spans[1].taskId, "t2");
  EXPECT_EQ(marked["content"][0], next["content"][0]);  // headings are not matched by text
}

TEST_F(ToolTaskMarksTest, UpdateTaskTextRewritesItsSpan) {
  const std::string projectId = ok("create_project", {{"name", "Home"}})["id"];
  const std::string taskId = addTask(projectId, "Fix the tap", json::object());
  harness_.store().setActiveProject(projectId);
  // Read after the task was added, so that the rise checked below belongs to the update alone.
  const auto tick = harness_.state().remoteSyncTick;

  // The surrounding spaces are trimmed before the text reaches the record and the span.
  const auto view = ok("update_task", {{"projectId", projectId}, {"taskId", taskId}, {"text", "  Fix the sink "}});
  EXPECT_EQ(view["text"], "Fix the sink");
  const auto spans = documentTaskSpans(storedDocument(projectId));
  ASSERT_EQ(spans.size(), 1U);
  EXPECT_EQ(spans[0].text, "Fix the sink");
  // Record and body both change, yet the tick rises just once.
  EXPECT_EQ(harness_.state().remoteSyncTick, tick + 1);  // the open editor shows it
  // The editor's text sync now agrees with the record.
  EXPECT_EQ(syncTaskTexts(harness_.store(), projectId, spans)->size(), 0U);

  // Text of nothing but spaces is refused like empty text, as it would leave the span with no
  // words to mark.
  for (const char* blank : {"", "   "}) {
    EXPECT_EQ(fail("update_task", {{"projectId", projectId}, {"taskId", taskId}, {"text", blank}}),
              "field text must not be empty");
  }
  EXPECT_EQ(harness_.state().findProject(projectId)->tasks[0]->text, "Fix the sink");
}

}  // namespace
}  // namespace veltra
