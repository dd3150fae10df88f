// Document operations of the channel: saving the open editor's document and
// keeping the project's task records in step with the task spans it reports.
#include <memory>

#include "core/project_store.h"
#include "documents/detached_task_registry.h"
#include "documents/task_reconcile.h"
#include "host/channel_ops.h"
#include "host/op_parsing.h"

namespace veltra {
namespace {

std::string spanField(const nlohmann::json& span, const char* field) {
  const auto it = span.find(field);
  if (it == span.end() || it->is_null()) return {};
  if (!it->is_string()) OpArgs::invalid("spans", std::string(field) + " must be a string");
  return it->get<std::string>();
}

// `spans`: [{taskId, markId, text, pastedFromId?}] in document order.
std::vector<TaskSpan> spansArg(const OpArgs& args) {
  std::vector<TaskSpan> spans;
  if (!args.has("spans")) return spans;
  const nlohmann::json& list = args.array("spans");
  spans.reserve(list.size());
  for (const nlohmann::json& span : list) {
    if (!span.is_object()) OpArgs::invalid("spans", "each span must be an object");
    spans.push_back({spanField(span, "taskId"), spanField(span, "markId"),
                     spanField(span, "text"), spanField(span, "pastedFromId")});
  }
  return spans;
}

nlohmann::json toJson(const ReconcileResult& result) {
  return {{"removed", result.removed}, {"restored", result.restored}, {"orphans", result.orphans}};
}

}  // namespace

void registerDocumentOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  // Lives as long as the table, so kept copies survive page reloads.
  auto registry = std::make_shared<DetachedTaskRegistry>();

  // Stores the document and reconciles the task records with its spans.
  table.addOutcome("document.save", [&store, registry](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const nlohmann::json& content = args.object("content");
    if (content.value("type", "") != "doc") OpArgs::invalid("content", "must be a doc node");
    const std::vector<TaskSpan> spans = spansArg(args);
    if (!store.state().findProject(projectId)) {
      return OpOutcome::failure("unknown project: " + projectId);
    }
    store.updateProjectContent(projectId, JsonText::fromJson(content));
    return OpOutcome::success(toJson(*reconcileTasks(store, *registry, projectId, spans)));
  });
  table.addOutcome("document.reconcileTasks", [&store, registry](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const auto result = reconcileTasks(store, *registry, projectId, spansArg(args));
    if (!result) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::success(toJson(*result));
  });
  table.addOutcome("document.syncTaskTexts", [&store](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const auto changed = syncTaskTexts(store, projectId, spansArg(args));
    if (!changed) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::success(nlohmann::json{{"updated", *changed}});
  });
}

}  // namespace veltra
