// Life-cycle, toast and application operations of the channel.
#include "core/project_store.h"
#include "core/toast_store.h"
#include "host/channel_ops.h"
#include "host/workspace_loading.h"

namespace veltra {

// The handlers keep references to the stores, which must therefore outlive the table.
void registerAppOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  ToastStore& toasts = context.toasts;

  table.addAsync("hydrate", [&store](const OpArgs&, OpReply reply) {
    hydrateAndSeed(store, [reply] { reply(OpOutcome::success()); });
  });
  table.addAsync("flushPendingWrites", [&store](const OpArgs&, OpReply reply) {
    store.flushPendingWrites([reply] { reply(OpOutcome::success()); });
  });
  table.add("showToast", [&toasts](const OpArgs& args) -> nlohmann::json {
    const std::string tone = args.stringOr("tone", "error");
    // The tone is checked and the message read before show() runs, so a bad argument throws
    // without putting up a toast.
    if (tone != "error" && tone != "info") OpArgs::invalid("tone", "expected error or info");
    toasts.show(args.string("message"), tone == "info" ? ToastTone::Info : ToastTone::Error);
    return nullptr;
  });
  table.add("dismissToast", [&toasts](const OpArgs& args) -> nlohmann::json {
    toasts.dismiss(args.integer("id"));
    return nullptr;
  });
  // The JSON is built once at registration, so later changes to the context's app data do not show
  // in the answer.
  table.add("app.info", [info = toJson(context.app)](const OpArgs&) -> nlohmann::json {
    return info;
  });
  // Answers first, then the engine shuts down and starts again.
  table.addOutcome("app.relaunch", [relaunch = context.relaunch](const OpArgs&) {
    // relaunch() is called before the success outcome is returned, so it must only arrange the
    // restart and come back; the reply goes out after that.
    if (!relaunch) return OpOutcome::failure("relaunch is not available");
    relaunch();
    return OpOutcome::success();
  });
}

}  // namespace veltra
