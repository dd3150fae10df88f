// Document operations of the channel: the open editors' steps, saving their
// document and keeping the project's task records in step with the task
// spans they report.
#include <memory>

#include "core/project_store.h"
#include "documents/block_document.h"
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

// `changes`: [{from, to, blocks}], ranges of the base document's blocks.
std::vector<BlockReplacement> changesArg(const OpArgs& args) {
  const nlohmann::json& list = args.array("changes");
  std::vector<BlockReplacement> changes;
  changes.reserve(list.size());
  const auto index = [](const nlohmann::json& change, const char* field) -> std::size_t {
    const auto it = change.find(field);
    if (it == change.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) {
      OpArgs::invalid("changes", std::string(field) + " must be a whole number from 0");
    }
    return it->get<std::size_t>();
  };
  for (const nlohmann::json& change : list) {
    if (!change.is_object()) OpArgs::invalid("changes", "each change must be an object");
    const auto blocks = change.find("blocks");
    if (blocks == change.end() || !blocks->is_array()) OpArgs::invalid("changes", "blocks must be an array");
    changes.push_back({index(change, "from"), index(change, "to"), blocks->get<std::vector<nlohmann::json>>()});
  }
  return changes;
}

const nlohmann::json kStaleReport = {
    {"removed", nlohmann::json::array()}, {"restored", nlohmann::json::array()},
    {"orphans", nlohmann::json::array()}, {"stale", true}};

const nlohmann::json kNotSavedReport = [] {
  nlohmann::json report = kStaleReport;
  report["saved"] = false;
  return report;
}();

// What a save answers once the document is stored: the reconciliation's
// report, `saved`, and the stored document's `revision` when it has one.
nlohmann::json savedReport(ProjectStore& store, DetachedTaskRegistry& registry, const std::string& projectId,
                           const std::vector<TaskSpan>& spans, std::optional<std::int64_t> revision) {
  nlohmann::json report = toJson(*reconcileTasks(store, registry, projectId, spans));
  report["saved"] = true;
  if (revision) report["revision"] = *revision;
  return report;
}

constexpr const char* kNotTheBase =
    "the stored document is not the one these blocks were computed from: save the whole document";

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
    std::optional<std::int64_t> revision;
    if (!args.has("version")) {
      store.updateProjectContent(projectId, JsonText::fromJson(content));
    } else if (isStale(args, *collab, projectId)) {
      return OpOutcome::success(kNotSavedReport);
    } else if (auto blocks = BlockDocument::fromJson(content)) {
      // Stored with its blocks' places, so the next save can send only changed blocks.
      revision = collab->save(projectId, std::move(*blocks));
    } else {
      collab->save(projectId, JsonText::fromJson(content));
    }
    return OpOutcome::success(savedReport(store, *registry, projectId, spans, revision));
  });
  // Stores the document saved as revision `base` with some of its top-level
  // blocks replaced, then reconciles as document.save does. Refused, changing
  // nothing, when the stored document is no longer that revision: the page
  // then saves the whole document.
  table.addOutcome("document.saveBlocks", [&store, registry, collab](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const std::int64_t base = args.integer("base");
    const std::int64_t count = args.integer("count");
    const std::vector<BlockReplacement> changes = changesArg(args);
    const std::vector<TaskSpan> spans = spansArg(args);
    if (!store.state().findProject(projectId)) {
      return OpOutcome::failure("unknown project: " + projectId);
    }
    if (isStale(args, *collab, projectId)) return OpOutcome::success(kNotSavedReport);
    const BlockDocument* stored = collab->savedBlocks(projectId, base);
    if (!stored || count < 0 || stored->blockCount() != static_cast<std::size_t>(count)) {
      return OpOutcome::failure(kNotTheBase);
    }
    if (const auto why = BlockDocument::whyInvalid(changes, stored->blockCount())) OpArgs::invalid("changes", *why);
    BlockDocument next = stored->withReplaced(changes, [&store](const nlohmann::json& doc) {
      return withCurrentMentionLabels(doc, store.state());
    });
    const std::optional<std::int64_t> revision = collab->save(projectId, std::move(next));
    return OpOutcome::success(savedReport(store, *registry, projectId, spans, revision));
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
