// What the task views read from documents: the tasks the "@" picker offers,
// the projects whose documents mention a task, and the section heading of each
// task of a project. Trashed projects are not searched.
#include <memory>
#include <unordered_set>

#include "core/project_store.h"
#include "documents/document_index.h"
#include "documents/mention_candidate_cache.h"
#include "documents/mentions.h"
#include "host/channel_ops.h"

namespace veltra {
namespace {

constexpr std::int64_t kCandidateLimit = 20;

const ProjectList& liveProjects(const StoreState& state) {
  static const ProjectList kNone;
  return state.projects ? *state.projects : kNone;
}

}  // namespace

void registerMentionOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  // Mention counts and task sections per document, kept until the document changes.
  auto indexes = std::make_shared<DocumentIndexCache>();
  // Lower-cased task labels, kept between keystrokes.
  auto candidates = std::make_shared<MentionCandidateCache>();

  table.add("query.mentionCandidates", [&store, candidates](const OpArgs& args) -> nlohmann::json {
    const StoreState& state = store.state();
    return toJson(candidates->candidates(state.projects, args.stringOr("query", ""), state.settings.language,
                                         kCandidateLimit));
  });
  table.add("query.backlinks", [&store, indexes](const OpArgs& args) -> nlohmann::json {
    const std::string taskId = args.string("taskId");
    const StoreState& state = store.state();
    const ProjectList& projects = liveProjects(state);
    std::unordered_set<std::string> ids;
    for (const ProjectPtr& project : projects) ids.insert(project->id);
    indexes->retainOnly(ids);
    return toJson(backlinks(projects, taskId, state.settings.language, *indexes));
  });
  table.addOutcome("query.taskSections", [&store, indexes](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const ProjectPtr project = store.state().findProject(projectId);
    if (!project) return OpOutcome::failure("unknown project: " + projectId);
    nlohmann::json headings = nlohmann::json::object();
    for (const auto& [taskId, section] : indexes->indexFor(projectId, project->content)->taskSections) {
      headings[taskId] = section.heading;
    }
    return OpOutcome::success(std::move(headings));
  });
}

}  // namespace veltra
