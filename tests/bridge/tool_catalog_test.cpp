/*
 * Pins down the tool list that clients see and the checking of arguments against it. The catalog
 * tests compare names, order and serialized text exactly, so an edit to a description or a schema
 * has to be repeated here. The validation test looks each tool up with findTool and passes its
 * inputSchema to validateToolArgs, expecting a list of messages that is empty when the arguments
 * are accepted.
 */
#include "bridge/tool_catalog.h"

#include <gtest/gtest.h>

#include "bridge/tool_schema.h"

namespace veltra {
namespace {

TEST(ToolCatalog, ListsTheThirteenToolsInOrder) {
  std::vector<std::string> names;
  for (const auto& tool : toolCatalog()) names.push_back(tool.name);
  // The order counts: the serialization test below picks tools by index, for example 8 for
  // create_task.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "list_projects", "get_project", "search", "create_project",
                       "update_project_content", "rename_project", "delete_project", "list_tasks",
                       "create_task", "update_task", "delete_task", "create_folder",
                       "move_project"}));
}

TEST(ToolCatalog, SerializesCompactlyWithKeysInDeclaredOrder) {
  // The ordered variant keeps keys as written. Plain nlohmann::json sorts them, which would hide a
  // change in the declared order.
  const auto json = nlohmann::ordered_json::parse(catalogJson());
  ASSERT_EQ(json.size(), 13U);
  // A tool without mandatory fields has no "required" key at all, not an empty array.
  EXPECT_EQ(json[0].dump(),
            R"j({"name":"list_projects","description":"List all projects (id, name, folder, kind, )j"
            R"j(task count). Use this first to discover project ids.","inputSchema":{"type":)j"
            R"j("object","properties":{}}})j");
  // This entry covers enum, nullable and required together. The j delimiter is needed because the
  // text contains a closing parenthesis followed by a quote, which would end a plain raw string.
  EXPECT_EQ(json[8].dump(),
            R"j({"name":"create_task","description":"Create a standalone task in a project )j"
            R"j((status, priority and dueDate optional).","inputSchema":{"type":"object",)j"
            R"j("properties":{"projectId":{"type":"string","description":"Project id"},)j"
            R"j("text":{"type":"string","description":"Task text"},)j"
            R"j("status":{"type":"string","enum":["not_started","in_progress","done"],)j"
            R"j("description":"Task status"},)j"
            R"j("priority":{"type":"string","enum":["low","medium","high"],)j"
            R"j("description":"Task priority"},)j"
            R"j("dueDate":{"type":"string","nullable":true,)j"
            R"j("description":"Due date (ISO-8601, or null to clear)"}},)j"
            R"j("required":["projectId","text"]}})j");
  EXPECT_EQ(json[7]["inputSchema"].dump(),
            R"j({"type":"object","properties":{"projectId":{"type":"string",)j"
            R"j("description":"Filter to one project (optional)"}}})j");
  EXPECT_EQ(json[9]["description"],
            "Update a task's text, status, priority or dueDate. Setting status to \"done\" stamps "
            "completion.");
  // The escapes are the three UTF-8 bytes of an em dash, so the comparison does not depend on the
  // encoding of the source.
  EXPECT_EQ(json[10]["description"],
            "Delete a task (soft-delete \xE2\x80\x94 removed from the project, reversible).");
  // No spaces anywhere outside strings.
  EXPECT_EQ(catalogJson(), json.dump());
}

// Dereferences the lookup directly, so create_task must stay in the catalog.
ObjectSchema createTaskSchema() { return findTool("create_task")->inputSchema; }

TEST(ValidateToolArgs, ReportsEveryProblemInOrder) {
  struct Case {
    const char* tool;
    const char* args;
    std::vector<std::string> messages;
  };
  // All problems are returned, not just the first. Unknown fields are ignored, and null passes
  // only where the schema allows it, as for dueDate. A required field set to null gives two
  // messages, missing and then null, while {"text":5} reports the absent projectId before the
  // wrong type.
  const std::vector<Case> cases = {
      {"create_task", R"j([])j", {"arguments must be an object"}},
      {"create_task", R"j("text")j", {"arguments must be an object"}},
      {"create_task", R"j({"projectId":"p","text":"t","extra":[1]})j", {}},
      {"create_task",
       R"j({"projectId":"p","text":"t","priority":"urgent"})j",
       {"field priority must be one of: low, medium, high"}},
      {"create_task",
       R"j({"projectId":"p","text":"t","status":"finished"})j",
       {"field status must be one of: not_started, in_progress, done"}},
      {"create_task", R"j({"projectId":"p","text":"t","dueDate":null})j", {}},
      {"create_task",
       R"j({"projectId":"p","text":"t","status":null})j",
       {"field status must not be null"}},
      {"create_task",
       R"j({"text":5})j",
       {"missing required field: projectId", "field text must be a string"}},
      {"get_project",
       R"j({"projectId":null})j",
       {"missing required field: projectId", "field projectId must not be null"}},
      {"update_task",
       R"j({"projectId":1,"taskId":{},"text":true,"dueDate":3})j",
       {"field projectId must be a string", "field taskId must be a string",
        "field text must be a string", "field dueDate must be a string"}},
      {"move_project", R"j({"projectId":"p","folderId":null})j", {}},
      {"list_projects", R"j({"anything":1})j", {}},
  };
  for (const auto& c : cases) {
    const ToolDefinition* tool = findTool(c.tool);
    // Has to stop the test, since the next line dereferences the pointer.
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(validateToolArgs(tool->inputSchema, nlohmann::json::parse(c.args)), c.messages)
        << c.tool << " " << c.args;
  }
  // The nullptr converts to a JSON null, which is refused like any other value that is not an
  // object.
  EXPECT_EQ(validateToolArgs(createTaskSchema(), nullptr),
            std::vector<std::string>{"arguments must be an object"});
}

}  // namespace
}  // namespace veltra
