/*
 * Carries out the assistant's project, folder and search tools on the workspace store, and holds
 * the lookup helpers that the task tools share. A handler that targets a project or folder first
 * resolves its ids through helpers that throw ToolError, then calls the store, and builds its
 * answer from a view of the entity. After a change the project is looked up again, so the answer
 * shows the stored state and not the one read at the start. The conversion and search services are
 * optional callbacks, tested before they are called.
 */
#include "bridge/tool_handlers.h"

#include "bridge/tool_args.h"
#include "bridge/tool_result.h"
#include "bridge/tool_views.h"
#include "core/calendar.h"
#include "core/document_ops.h"
#include "core/project_store.h"
#include "documents/task_remarking.h"

namespace veltra {

namespace {

// Collects the id, mark id and text of the project's tasks, which setProjectMarkdown needs to put
// marks back on converted Markdown.
std::vector<LiveTaskText> liveTaskTexts(const Project& project) {
  std::vector<LiveTaskText> tasks;
  for (const auto& task : project.tasks) tasks.push_back({task->id, task->markId, task->text});
  return tasks;
}

}  // namespace

ToolHandlers::ToolHandlers(ProjectStore& store, ToolDocuments documents, IdGenerator makeId)
    : store_(store), documents_(std::move(documents)), makeId_(std::move(makeId)) {
  // A caller may leave the generator out; the fallback here lets createTask call it without a test
  // of its own.
  if (!makeId_) makeId_ = [](std::size_t length) { return generateId(length); };
}

ProjectPtr ToolHandlers::findProject(const std::string& projectId) const {
  auto project = store_.state().findProject(projectId);
  if (!project) throw ToolError("project not found: " + projectId);
  return project;
}

TaskPtr ToolHandlers::findTask(const Project& project, const std::string& taskId) const {
  const auto index = project.findTask(taskId);
  if (!index) throw ToolError("task not found: " + taskId);
  return project.tasks[*index];
}

void ToolHandlers::requireFolder(const std::string& folderId) const {
  if (!store_.state().findFolder(folderId)) throw ToolError("folder not found: " + folderId);
}

void ToolHandlers::refresh(const std::string& projectId) {
  // Only the active project can need a reload, so a change to another project leaves the sync tick
  // alone.
  if (store_.state().settings.activeProjectId == projectId) store_.bumpRemoteSyncTick();
}

nlohmann::json ToolHandlers::toDocument(const std::string& markdown) const {
  // Handlers convert before they write, so this refusal comes while the store is still untouched.
  if (!documents_.markdownToDocument) throw ToolError("markdown conversion is unavailable");
  return documents_.markdownToDocument(markdown);
}

std::string ToolHandlers::workspaceZone() const {
  return store_.workspaceZone();
}

nlohmann::ordered_json ToolHandlers::listProjects(const nlohmann::json&) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& project : *store_.state().projects) list.push_back(projectSummary(*project));
  return list;
}

nlohmann::ordered_json ToolHandlers::getProjectMarkdown(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  if (!documents_.documentToMarkdown) throw ToolError("markdown conversion is unavailable");
  nlohmann::ordered_json result;
  result["project"] = projectSummary(*project);
  result["markdown"] = documents_.documentToMarkdown(project->content.parse());
  return result;
}

nlohmann::ordered_json ToolHandlers::search(const nlohmann::json& args) {
  const std::string query = stringArg(args, "query");
  // A blank query is answered with an empty list before the service is tested, so it succeeds even
  // where search is unavailable.
  if (query.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
    return nlohmann::ordered_json::array();
  }
  if (!documents_.search) throw ToolError("search is unavailable");
  return documents_.search(store_.state(), query);
}

nlohmann::ordered_json ToolHandlers::createProject(const nlohmann::json& args) {
  const std::string name = stringArg(args, "name");
  const std::string markdown = stringArg(args, "markdown");
  const auto folderId = optionalStringArg(args, "folderId");
  // Checked first so that a refused call creates nothing.
  if (folderId) requireFolder(*folderId);
  // Empty Markdown gives a document made from the name alone and needs no converter; other
  // Markdown is converted here, before the project is added, so a failed conversion leaves no
  // project behind.
  const nlohmann::json document = markdown.empty() ? titledDocument(name) : toDocument(markdown);
  const auto projectId =
      store_.addProjectsWithContent({ProjectContentItem{name, JsonText::fromJson(document)}});
  // An id alone is not enough: the project must also be found in the state, as the move and the
  // summary below rely on it.
  if (!projectId || !store_.state().findProject(*projectId)) {
    throw ToolError("failed to create project");
  }
  // The store adds the project without a folder, so placing it is a second step that needs the new
  // id.
  if (folderId) store_.moveProjectToFolder(*projectId, *folderId);
  return projectSummary(*findProject(*projectId));
}

nlohmann::ordered_json ToolHandlers::setProjectMarkdown(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  // Markdown carries no task marks: the tasks whose text survives are marked
  // again, so the editor's reconciliation keeps them.
  const nlohmann::json document = restoreTaskMarks(
      project->content.parse(), toDocument(stringArg(args, "markdown")), liveTaskTexts(*project));
  // The new document is complete at this point; a missing argument service or converter has
  // already thrown, and the old content is still in place until this call.
  store_.updateProjectContent(project->id, JsonText::fromJson(document));
  refresh(project->id);
  return projectSummary(*findProject(project->id));
}

nlohmann::ordered_json ToolHandlers::renameProject(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  store_.renameProject(project->id, stringArg(args, "name"));
  return projectSummary(*findProject(project->id));
}

nlohmann::ordered_json ToolHandlers::softDeleteProject(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  // The project is resolved first, so an unknown id is refused rather than reported as deleted.
  store_.deleteProject(project->id);
  return deletionResult(project->id);
}

nlohmann::ordered_json ToolHandlers::createFolder(const nlohmann::json& args) {
  const auto parentId = optionalStringArg(args, "parentId");
  // A folder under an unknown parent would never show in the sidebar tree.
  if (parentId) requireFolder(*parentId);
  const std::string folderId = store_.addFolder(stringArg(args, "name"), parentId);
  const auto folder = store_.state().findFolder(folderId);
  if (!folder) throw ToolError("failed to create folder");
  nlohmann::ordered_json result;
  result["id"] = folder->id;
  result["name"] = folder->name;
  // A folder without a parent shows an explicit null, so the key is present in either case.
  result["parentId"] = folder->parentId ? nlohmann::ordered_json(*folder->parentId) : nullptr;
  return result;
}

nlohmann::ordered_json ToolHandlers::moveProject(const nlohmann::json& args) {
  const auto project = findProject(stringArg(args, "projectId"));
  const auto folderId = optionalStringArg(args, "folderId");
  if (folderId) requireFolder(*folderId);
  // Without a folder id the check is skipped and the empty optional itself goes to the store,
  // unlike createProject, which then makes no move call.
  store_.moveProjectToFolder(project->id, folderId);
  return projectSummary(*findProject(project->id));
}

}  // namespace veltra
