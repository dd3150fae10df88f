// Document operations of the channel: the open editors' steps, saving their
// document and keeping the project's task records in step with the task
// spans they report.
#include <memory>

#include "core/project_store.h"
#include "documents/detached_task_registry.h"
#include "documents/mention_labels.h"
#include "documents/task_reconcile.h"
#include "host/channel_ops.h"
#include "host/document_collab.h"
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

// A request made from a document at `version` that the engine has moved past:
// what it reports is out of date, so it changes nothing.
bool isStale(const OpArgs& args, const DocumentCollab& collab, const std::string& projectId) {
  return args.has("version") && !collab.isCurrent(projectId, args.integer("version"));
}

const nlohmann::json kStaleReport = {
    {"removed", nlohmann::json::array()}, {"restored", nlohmann::json::array()},
    {"orphans", nlohmann::json::array()}, {"stale", true}};

void registerStepOps(OpTable& table, const std::shared_ptr<DocumentCollab>& collab) {
  table.addOutcome("document.open", [collab](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    std::optional<std::int64_t> since;
    if (args.has("since")) since = args.integer("since");
    auto reply = collab->open(args.caller(), projectId, args.string("clientId"), since);
    if (!reply) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::raw(std::move(*reply));
  });
  table.add("document.close", [collab](const OpArgs& args) {
    collab->close(args.caller().get(), args.string("projectId"), args.string("clientId"));
    return nullptr;
  });
  table.add("document.steps", [collab](const OpArgs& args) -> nlohmann::json {
    const std::string projectId = args.string("projectId");
    const std::int64_t version = args.integer("version");
    const std::string clientId = args.string("clientId");
    const nlohmann::json& steps = args.array("steps");
    for (const nlohmann::json& step : steps) {
      if (!step.is_object()) OpArgs::invalid("steps", "each step must be an object");
    }
    const auto accepted = collab->receive(projectId, version, steps, clientId);
    return {{"accepted", accepted.has_value()}, {"version", accepted.value_or(version)}};
  });
  table.add("document.stepsSince", [collab](const OpArgs& args) -> nlohmann::json {
    return collab->stepsSince(args.string("projectId"), args.integer("version"))
        .value_or(nlohmann::json());
  });
}

}  // namespace

void registerDocumentOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  // Lives as long as the table, so kept copies survive page reloads.
  auto registry = std::make_shared<DetachedTaskRegistry>();
  auto collab = std::make_shared<DocumentCollab>(store);
  registerStepOps(table, collab);
  if (context.mentionLabels) {
    context.mentionLabels->leaveOpenDocuments([weak = std::weak_ptr<DocumentCollab>(collab)](const std::string& id) {
      const auto open = weak.lock();
      return open && open->isOpen(id);
    });
  }

  // Stores the document and reconciles the task records with its spans. With
  // `version`, only a document holding every step taken so far is stored.
  table.addOutcome("document.save", [&store, registry, collab](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const nlohmann::json& sent = args.object("content");
    if (sent.value("type", "") != "doc") OpArgs::invalid("content", "must be a doc node");
    // The editor's copy of a mention label may predate a rename of its task.
    const std::optional<nlohmann::json> relabelled = withCurrentMentionLabels(sent, store.state());
    const nlohmann::json& content = relabelled ? *relabelled : sent;
    const std::vector<TaskSpan> spans = spansArg(args);
    if (!store.state().findProject(projectId)) {
      return OpOutcome::failure("unknown project: " + projectId);
    }
    if (!args.has("version")) {
      store.updateProjectContent(projectId, JsonText::fromJson(content));
    } else if (isStale(args, *collab, projectId)) {
      nlohmann::json report = kStaleReport;
      report["saved"] = false;
      return OpOutcome::success(std::move(report));
    } else {
      collab->save(projectId, JsonText::fromJson(content));
    }
    nlohmann::json report = toJson(*reconcileTasks(store, *registry, projectId, spans));
    report["saved"] = true;
    return OpOutcome::success(std::move(report));
  });
  table.addOutcome("document.reconcileTasks", [&store, registry, collab](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    if (isStale(args, *collab, projectId)) return OpOutcome::success(kStaleReport);
    const auto result = reconcileTasks(store, *registry, projectId, spansArg(args));
    if (!result) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::success(toJson(*result));
  });
  table.addOutcome("document.syncTaskTexts", [&store, collab](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    if (isStale(args, *collab, projectId)) {
      return OpOutcome::success({{"updated", nlohmann::json::array()}, {"stale", true}});
    }
    const auto changed = syncTaskTexts(store, projectId, spansArg(args));
    if (!changed) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::success(nlohmann::json{{"updated", *changed}});
  });
}

}  // namespace veltra
