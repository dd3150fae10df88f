/*
 * Holds the table of tools offered to the assistant, each entry tying a name and description to an
 * argument schema and the ToolHandlers method that runs it. The table is built once, on first use,
 * and both findTool and catalogJson read that same instance, so what is advertised and what can be
 * looked up cannot drift apart. Adding a tool means adding one entry to buildCatalog. Handlers are
 * stored as member pointers, so a caller needs a ToolHandlers object to run one.
 */
#include "bridge/tool_catalog.h"

#include "bridge/tool_handlers.h"

namespace veltra {

namespace {

// The empty braces mean no fixed list of values, and the false that follows means null is not
// accepted.
FieldSchema text(std::string name, std::string description) {
  return FieldSchema{std::move(name), "string", {}, false, std::move(description)};
}

// Differs from text only in accepting null, for fields where null has a meaning of its own, such
// as the root folder or a cleared date.
FieldSchema nullableText(std::string name, std::string description) {
  return FieldSchema{std::move(name), "string", {}, true, std::move(description)};
}

// Fields shared by several tools.
const FieldSchema& projectIdField() {
  static const FieldSchema field = text("projectId", "Project id");
  return field;
}
const FieldSchema& taskIdField() {
  static const FieldSchema field = text("taskId", "Task id");
  return field;
}
const FieldSchema& statusField() {
  // Spelled out in full because the field has a closed list of values, which text cannot express.
  static const FieldSchema field{
      "status", "string", {"not_started", "in_progress", "done"}, false, "Task status"};
  return field;
}
const FieldSchema& priorityField() {
  static const FieldSchema field{"priority", "string", {"low", "medium", "high"}, false,
                                 "Task priority"};
  return field;
}
const FieldSchema& dueDateField() {
  static const FieldSchema field = nullableText("dueDate", "Due date (ISO-8601, or null to clear)");
  return field;
}

std::vector<ToolDefinition> buildCatalog() {
  // Each entry gives name, description, schema and handler. The schema's first list holds the
  // fields and its second names the required ones, so create_task demands projectId and text and
  // leaves status, priority and dueDate optional; list_projects has both lists empty. A name in
  // the second list must match a field in the first. The tool list_tasks has its own projectId
  // field because there it is an optional filter with a different description. The order here is
  // the order the assistant sees.
  return {
      {"list_projects",
       "List all projects (id, name, folder, kind, task count). Use this first to discover "
       "project ids.",
       {{}, {}},
       &ToolHandlers::listProjects},
      {"get_project",
       "Get one project with its full body content rendered as markdown.",
       {{projectIdField()}, {"projectId"}},
       &ToolHandlers::getProjectMarkdown},
      {"search",
       "Full-text search across project names, headings, task text and bodies. Returns matching "
       "entities.",
       {{text("query", "Search query")}, {"query"}},
       &ToolHandlers::search},
      {"create_project",
       "Create a new project. Optionally seed its body from markdown and place it in a folder.",
       {{text("name", "Project name"), text("markdown", "Initial body content as markdown"),
         nullableText("folderId", "Parent folder id, or null for root")},
        {"name"}},
       &ToolHandlers::createProject},
      {"update_project_content",
       "Replace a project's entire body with new markdown content.",
       {{projectIdField(), text("markdown", "New body content as markdown")},
        {"projectId", "markdown"}},
       &ToolHandlers::setProjectMarkdown},
      {"rename_project",
       "Rename a project.",
       {{projectIdField(), text("name", "New project name")}, {"projectId", "name"}},
       &ToolHandlers::renameProject},
      {"delete_project",
       "Move a project to the Trash (soft-delete, reversible by the user).",
       {{projectIdField()}, {"projectId"}},
       &ToolHandlers::softDeleteProject},
      {"list_tasks",
       "List tasks, optionally filtered to a single project.",
       {{text("projectId", "Filter to one project (optional)")}, {}},
       &ToolHandlers::listTasks},
      {"create_task",
       "Create a standalone task in a project (status, priority and dueDate optional).",
       {{projectIdField(), text("text", "Task text"), statusField(), priorityField(),
         dueDateField()},
        {"projectId", "text"}},
       &ToolHandlers::createTask},
      {"update_task",
       "Update a task's text, status, priority or dueDate. Setting status to \"done\" stamps "
       "completion.",
       {{projectIdField(), taskIdField(), text("text", "New task text"), statusField(),
         priorityField(), dueDateField()},
        {"projectId", "taskId"}},
       &ToolHandlers::updateTask},
      {"delete_task",
       "Delete a task (soft-delete \u2014 removed from the project, reversible).",
       {{projectIdField(), taskIdField()}, {"projectId", "taskId"}},
       &ToolHandlers::softDeleteTask},
      {"create_folder",
       "Create a folder, optionally nested under a parent folder.",
       {{text("name", "Folder name"),
         nullableText("parentId", "Parent folder id, or null for root")},
        {"name"}},
       &ToolHandlers::createFolder},
      {"move_project",
       "Move a project into a folder (or to the root with folderId = null).",
       {{projectIdField(), nullableText("folderId", "Destination folder id, or null for root")},
        {"projectId"}},
       &ToolHandlers::moveProject},
  };
}

}  // namespace

const std::vector<ToolDefinition>& toolCatalog() {
  // The vector is const and lives until the program ends, so pointers from findTool stay valid;
  // C++ makes the first initialisation happen once even with several threads.
  static const std::vector<ToolDefinition> catalog = buildCatalog();
  return catalog;
}

const ToolDefinition* findTool(std::string_view name) {
  // The comparison is exact and case-sensitive, so "Search" does not find "search". A plain scan
  // is enough for a table this small.
  for (const auto& tool : toolCatalog()) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

std::string catalogJson() {
  // The ordered type keeps keys as inserted, giving name, description, inputSchema; plain
  // nlohmann::json would sort them by name.
  nlohmann::ordered_json catalog = nlohmann::ordered_json::array();
  for (const auto& tool : toolCatalog()) {
    nlohmann::ordered_json entry;
    entry["name"] = tool.name;
    entry["description"] = tool.description;
    // Only the schema is written out. The handler pointer has no JSON form and stays inside the
    // process.
    entry["inputSchema"] = toJson(tool.inputSchema);
    catalog.push_back(std::move(entry));
  }
  return catalog.dump();
}

}  // namespace veltra
