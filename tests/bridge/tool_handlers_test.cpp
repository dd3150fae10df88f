/*
 * Runs tools end to end: a tool name and a JSON argument text go through `callTool` into
 * `ToolHandlers`, which act on the store of a `StoreHarness`, and the tests check both the reply
 * and the state left behind. The fixture starts each test with a hydrated workspace without
 * projects, fake document conversions and a counting id source, so replies can be compared letter
 * for letter. Argument texts are raw strings with generated ids spliced in. Where a call must be
 * refused, the state is read before and after it, to show that the failure changed nothing.
 */
#include "bridge/tool_handlers.h"

#include <gtest/gtest.h>

#include "bridge/call_tool.h"
#include "core/calendar.h"
#include "core/document_ops.h"
#include "core/store_harness.h"

namespace veltra {
namespace {

using testing::StoreHarness;

// Stand-ins for the documents area: Markdown becomes one paragraph holding
// the text; a document is shown as its JSON.
ToolDocuments fakeDocuments() {
  ToolDocuments documents;
  documents.markdownToDocument = [](const std::string& markdown) {
    // The one text that makes the conversion throw. The exception has to come back from `callTool`
    // as a failed result carrying `conversion failed`, not escape into the test.
    if (markdown == "boom") throw std::runtime_error("conversion failed");
    // nlohmann reads a braced list of string-keyed pairs as an object, and the extra braces around
    // such an object make an array of one, as both `content` fields need.
    return nlohmann::json{
        {"type", "doc"},
        {"content",
         {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", markdown}}}}}}}};
  };
  documents.documentToMarkdown = [](const nlohmann::json& document) { return document.dump(); };
  // Answers with one hit titled like the query, whatever the workspace holds, so a test can tell
  // whether the handler called it and with what text.
  documents.search = [](const StoreState&, const std::string& query) {
    return nlohmann::ordered_json::array({{{"kind", "project"}, {"title", query}}});
  };
  return documents;
}

// Without the seeding the store starts with no project, so `list_projects` can be expected to give
// `[]` and counts cover just what a test created.
ProjectStoreOptions emptyWorkspaceOptions() {
  auto options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

class ToolHandlersTest : public ::testing::Test {
 protected:
  ToolHandlersTest() : harness_(emptyWorkspaceOptions()) {
    harness_.hydrate();
    // The count is shared through a pointer, so copies of the id lambda go on from the same number
    // instead of each starting again at `tool-1`.
    auto counter = std::make_shared<int>(0);
    handlers_ = std::make_unique<ToolHandlers>(harness_.store(), fakeDocuments(),
                                               [counter](std::size_t) {
                                                 return "tool-" + std::to_string(++*counter);
                                               });
  }

  // Bad JSON in `args` throws here in the parser, before `callTool` is reached, so a mistyped
  // literal is not mistaken for a refusal by the tool.
  ToolResult run(const std::string& name, const std::string& args = "{}") {
    return callTool(name, nlohmann::json::parse(args), *handlers_);
  }

  // Uses `EXPECT_TRUE` because gtest's `ASSERT_` macros cannot be used in a function that returns
  // a value; after a failed call the test therefore runs on, with the error text in the report.
  nlohmann::ordered_json ok(const std::string& name, const std::string& args = "{}") {
    const auto result = run(name, args);
    EXPECT_TRUE(result.ok) << name << " " << args << ": " << result.error;
    return result.result;
  }

  std::string fail(const std::string& name, const std::string& args) {
    const auto result = run(name, args);
    EXPECT_FALSE(result.ok) << name << " " << args;
    return result.error;
  }

  // The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes. Returns
  // the new project's id, which the store makes and not the `tool-N` counter.
  std::string newProject(const std::string& name = "Plan") {
    return ok("create_project", R"({"name":")" + name + R"("})")["id"];
  }

  const StoreState& state() { return harness_.state(); }

  // Declared before `handlers_`, so it is built first and destroyed last: the handlers work on its
  // store.
  StoreHarness harness_;
  std::unique_ptr<ToolHandlers> handlers_;
};

TEST_F(ToolHandlersTest, EnvelopeKeepsOkFirstAndNeverThrows) {
  // Compares the whole text, so the order of the keys counts too: `ok` first, then `result` or
  // `error`.
  EXPECT_EQ(toolResultText(run("list_projects")), R"({"ok":true,"result":[]})");
  EXPECT_EQ(toolResultText(run("nope")), R"({"ok":false,"error":"unknown tool: nope"})");
  // Arguments of `null` pass as no arguments at all, while the array further down is refused.
  EXPECT_EQ(run("list_projects", "null").ok, true);
  // A required field set to null breaks two rules, and both messages come back in one error,
  // joined by a semicolon.
  EXPECT_EQ(fail("get_project", R"({"projectId":null})"),
            "missing required field: projectId; field projectId must not be null");
  EXPECT_EQ(fail("list_tasks", "[1]"), "arguments must be an object");
}

TEST_F(ToolHandlersTest, CreateProjectSeedsTheBodyAndReportsItsSummary) {
  const auto summary = ok("create_project", R"({"name":"Launch","markdown":"# Hi"})");
  EXPECT_EQ(summary["name"], "Launch");
  EXPECT_EQ(summary["folderId"], nullptr);
  EXPECT_EQ(summary["kind"], "text");
  EXPECT_EQ(summary["taskCount"], 0);
  std::vector<std::string> keys;
  for (const auto& [key, value] : summary.items()) keys.push_back(key);
  // The reply is an `ordered_json`, which keeps insertion order, so this pins the order of the
  // fields as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "folderId", "kind", "taskCount",
                                            "createdAt", "updatedAt"}));
  const auto project = state().findProject(summary["id"].get<std::string>());
  ASSERT_TRUE(project);
  EXPECT_NE(project->content.str().find("# Hi"), std::string::npos);
  // Creating a project also makes it the active one, which later tests have to allow for.
  EXPECT_EQ(state().settings.activeProjectId, project->id);

  // With no body text the project gets the document titled with its name, not the result of the
  // Markdown conversion.
  const auto plain = ok("create_project", R"({"name":"Empty","markdown":""})");
  EXPECT_EQ(state().findProject(plain["id"].get<std::string>())->content.parse(),
            titledDocument("Empty"));
}

TEST_F(ToolHandlersTest, RefusedCallsChangeNothing) {
  const auto projectId = newProject();
  // The list is held by shared pointer, so the later comparison is of identity: even a write that
  // stored an equal list would be noticed. Keeping the old pointer also keeps its address from
  // being reused.
  const auto before = state().projects;
  struct Case {
    const char* tool;
    std::string args;
    std::string error;
  };
  // The cases cover unknown folders, projects and tasks, bad field values and a conversion that
  // throws. In the last kind the project must not be created, or its body replaced, before the
  // conversion has succeeded.
  const std::vector<Case> cases = {
      {"create_project", R"({"name":"X","folderId":"nowhere"})", "folder not found: nowhere"},
      {"create_project", R"({"name":"X","markdown":"boom"})", "conversion failed"},
      {"create_task", R"({"projectId":")" + projectId + R"(","text":"T","priority":"urgent"})",
       "field priority must be one of: low, medium, high"},
      {"create_task", R"({"projectId":")" + projectId + R"(","text":"T","dueDate":"soon"})",
       "invalid dueDate: soon"},
      {"create_task", R"({"projectId":")" + projectId + R"(","text":""})",
       "field text must not be empty"},
      {"create_task", R"({"projectId":"ghost","text":"T"})", "project not found: ghost"},
      {"update_task", R"({"projectId":")" + projectId + R"(","taskId":"ghost"})",
       "task not found: ghost"},
      {"move_project", R"({"projectId":")" + projectId + R"(","folderId":"nowhere"})",
       "folder not found: nowhere"},
      {"create_folder", R"({"name":"F","parentId":"nowhere"})", "folder not found: nowhere"},
      {"update_project_content", R"({"projectId":")" + projectId + R"(","markdown":"boom"})",
       "conversion failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fail(c.tool, c.args), c.error) << c.tool << " " << c.args;
  }
  EXPECT_EQ(state().projects, before);
  EXPECT_TRUE(state().folders->empty());
}

TEST_F(ToolHandlersTest, CreateTaskAppendsAMarkedParagraphAndAppliesDetails) {
  const auto projectId = newProject();
  // The due date has spaces around it and comes back trimmed.
  const auto view = ok("create_task", R"({"projectId":")" + projectId +
                                          R"(","text":"Write","status":"in_progress",)"
                                          R"("priority":"high","dueDate":" 2025-03-10 "})");
  EXPECT_EQ(view.dump(),
            R"({"id":"tool-1","projectId":")" + projectId +
                R"(","text":"Write","status":"in_progress","priority":"high",)"
                R"("dueDate":"2025-03-10","completedAt":null})");
  const auto project = state().findProject(projectId);
  ASSERT_EQ(project->tasks.size(), 1U);
  const auto& task = *project->tasks[0];
  // The task draws its id before its mark id, hence `tool-1` and then `tool-2`.
  EXPECT_EQ(task.markId, "tool-2");
  EXPECT_FALSE(task.hasExactTime());
  const std::string zone = effectiveTimeZone(state().settings.timezone);
  // A date without a time is stored as the end of that day in the workspace's time zone. The month
  // counts from zero, so 2 is March.
  EXPECT_EQ(task.dueDate, endOfDayInstant(2025, 2, 10, zone));
  const auto content = project->content.parse()["content"];
  // The new paragraph is the last block, and its mark carries the same two ids as the record; that
  // pair ties text and task together.
  const auto& appended = content[content.size() - 1];
  EXPECT_EQ(appended["type"], "paragraph");
  EXPECT_EQ(appended["content"][0]["text"], "Write");
  EXPECT_EQ(appended["content"][0]["marks"][0]["attrs"]["taskId"], "tool-1");
  EXPECT_EQ(appended["content"][0]["marks"][0]["attrs"]["markId"], "tool-2");
}

TEST_F(ToolHandlersTest, DueDatesRoundTripInBothForms) {
  const auto projectId = newProject();
  // Stops right after the `dueDate` key, so each call adds the value and the closing brace.
  const std::string prefix = R"({"projectId":")" + projectId + R"(","text":"T","dueDate":)";
  const auto timed = ok("create_task", prefix + R"("2025-03-10T12:30:00Z"})");
  EXPECT_EQ(timed["dueDate"], "2025-03-10T12:30:00.000Z");
  const auto& task = *state().findProject(projectId)->tasks[0];
  EXPECT_TRUE(task.hasExactTime());
  // 2025-03-10T12:30:00Z in milliseconds since 1970. A due date given with a time is kept as that
  // instant, and the reply writes it with milliseconds.
  EXPECT_EQ(task.dueDate, Millis{1741609800000});

  // Left without its closing brace, so each call can add its own fields and then close the object.
  const std::string taskArgs =
      R"({"projectId":")" + projectId + R"(","taskId":")" + timed["id"].get<std::string>() + "\"";
  EXPECT_EQ(fail("update_task", taskArgs + R"(,"dueDate":"tomorrow-ish"})"),
            "invalid dueDate: tomorrow-ish");
  // Looked up in the state again, not through `task`, so that the check sees the record stored
  // now. The refused update must have left the earlier instant in place.
  EXPECT_EQ(state().findProject(projectId)->tasks[0]->dueDate, Millis{1741609800000});
  // An explicit null clears the due date; it is not an invalid date.
  const auto cleared = ok("update_task", taskArgs + R"(,"dueDate":null})");
  EXPECT_EQ(cleared["dueDate"], nullptr);
  EXPECT_FALSE(state().findProject(projectId)->tasks[0]->dueDate);
}

// Days that do not exist are refused by both task tools, never rolled over
// into a neighbouring day.
TEST_F(ToolHandlersTest, ImpossibleDueDaysAreRefusedAndChangeNothing) {
  const auto projectId = newProject();
  const std::string taskId = ok("create_task", R"({"projectId":")" + projectId +
                                                   R"(","text":"T","dueDate":"2025-03-10"})")["id"];
  const auto before = state().projects;
  // A day past the month's end, 29 February in a common year, month 13, month 0 and day 0. Rolling
  // over would turn the first into 2 March.
  for (const char* day : {"2025-02-30", "2023-02-29", "2025-13-01", "2025-00-10", "2025-01-00"}) {
    // Ends with the closing brace, so the same tail completes the arguments of both tools.
    const std::string due = std::string(R"(,"dueDate":")") + day + "\"}";
    EXPECT_EQ(fail("create_task", R"({"projectId":")" + projectId + R"(","text":"U")" + due),
              std::string("invalid dueDate: ") + day);
    EXPECT_EQ(fail("update_task",
                   R"({"projectId":")" + projectId + R"(","taskId":")" + taskId + "\"" + due),
              std::string("invalid dueDate: ") + day);
  }
  EXPECT_EQ(state().projects, before);
  // 2024 is a leap year, so 29 February itself is not what gets refused.
  EXPECT_EQ(ok("create_task", R"({"projectId":")" + projectId +
                                  R"(","text":"Leap","dueDate":"2024-02-29"})")["dueDate"],
            "2024-02-29");
}

TEST_F(ToolHandlersTest, UpdateTaskToDoneStampsCompletion) {
  const auto projectId = newProject();
  const std::string taskId = ok("create_task", R"({"projectId":")" + projectId +
                                                   R"(","text":"T"})")["id"];
  const std::string taskArgs = R"({"projectId":")" + projectId + R"(","taskId":")" + taskId + "\"";
  const auto done = ok("update_task", taskArgs + R"(,"status":"done","text":"Renamed"})");
  EXPECT_EQ(done["status"], "done");
  EXPECT_EQ(done["text"], "Renamed");
  // The stamp comes from the harness clock, so it can be compared exactly and not just within a
  // tolerance.
  EXPECT_EQ(done["completedAt"], isoInstantUtc(harness_.clock().nowMs()));
  // An update naming no field to change is accepted and still reports the completion time.
  EXPECT_EQ(ok("update_task", taskArgs + "}")["completedAt"], done["completedAt"]);
}

TEST_F(ToolHandlersTest, ListTasksCoversOneOrEveryProject) {
  const auto first = newProject("A");
  const auto second = newProject("B");
  ok("create_task", R"({"projectId":")" + first + R"(","text":"one"})");
  ok("create_task", R"({"projectId":")" + second + R"(","text":"two"})");
  // An empty `projectId` counts like a missing one and lists the tasks of both projects; an
  // unknown id is an error, not an empty list.
  EXPECT_EQ(ok("list_tasks", R"({"projectId":""})").size(), 2U);
  EXPECT_EQ(ok("list_tasks").size(), 2U);
  const auto only = ok("list_tasks", R"({"projectId":")" + second + R"("})");
  ASSERT_EQ(only.size(), 1U);
  EXPECT_EQ(only[0]["text"], "two");
  EXPECT_EQ(fail("list_tasks", R"({"projectId":"ghost"})"), "project not found: ghost");
}

TEST_F(ToolHandlersTest, FoldersAndMoves) {
  const auto projectId = newProject();
  const auto folder = ok("create_folder", R"({"name":"  Work  "})");
  EXPECT_EQ(folder["parentId"], nullptr);
  const std::string folderId = folder["id"];
  const auto child = ok("create_folder", R"({"name":"Sub","parentId":")" + folderId + "\"}");
  EXPECT_EQ(child["parentId"], folderId);
  EXPECT_EQ(ok("move_project", R"({"projectId":")" + projectId + R"(","folderId":")" + folderId +
                                   "\"}")["folderId"],
            folderId);
  // Leaving out `folderId` moves the project out of its folder, to the top level.
  EXPECT_EQ(ok("move_project", R"({"projectId":")" + projectId + "\"}")["folderId"], nullptr);
  const auto placed = ok("create_project", R"({"name":"In","folderId":")" + folderId + "\"}");
  EXPECT_EQ(placed["folderId"], folderId);
}

TEST_F(ToolHandlersTest, UpdatingTheOpenProjectRefreshesTheEditorOnly) {
  const auto open = newProject("Open");
  const auto other = newProject("Other");
  // Creating `other` made it the active project, so `open` has to be activated again before the
  // tick is read.
  harness_.store().setActiveProject(open);
  const auto tick = state().remoteSyncTick;
  ok("update_project_content", R"({"projectId":")" + other + R"(","markdown":"x"})");
  EXPECT_EQ(state().remoteSyncTick, tick);
  ok("update_project_content", R"({"projectId":")" + open + R"(","markdown":"new body"})");
  // The tick tells an open editor to reload. It must rise by one for the active project and stay
  // put for the other, whose body is not on screen.
  EXPECT_EQ(state().remoteSyncTick, tick + 1);
  EXPECT_NE(state().findProject(open)->content.str().find("new body"), std::string::npos);
}

TEST_F(ToolHandlersTest, DeletionsAndRenames) {
  const auto projectId = newProject();
  const std::string taskId = ok("create_task", R"({"projectId":")" + projectId +
                                                   R"(","text":"T"})")["id"];
  EXPECT_EQ(ok("rename_project", R"({"projectId":")" + projectId + R"(","name":" New "})")["name"],
            "New");
  EXPECT_EQ(ok("delete_task", R"({"projectId":")" + projectId + R"(","taskId":")" + taskId + "\"}")
                .dump(),
            R"({"id":")" + taskId + R"(","deleted":true})");
  EXPECT_TRUE(state().findProject(projectId)->tasks.empty());
  ok("delete_project", R"({"projectId":")" + projectId + "\"}");
  EXPECT_FALSE(state().findProject(projectId));
  // Once deleted, a project is answered like one that never existed, in `get_project` as in
  // `list_projects`.
  EXPECT_EQ(fail("get_project", R"({"projectId":")" + projectId + "\"}"),
            "project not found: " + projectId);
  EXPECT_TRUE(ok("list_projects").empty());
}

TEST_F(ToolHandlersTest, SearchSkipsBlankQueries) {
  // The fake search would return a hit even for blanks, so an empty result shows that the handler
  // never called it.
  EXPECT_TRUE(ok("search", R"({"query":"  "})").empty());
  EXPECT_EQ(ok("search", R"({"query":"plan"})")[0]["title"], "plan");
}

}  // namespace
}  // namespace veltra
