/*
 * Fills one empty op table group by group, then gives it a runner that passes a handler to the
 * store's runAsUnit. The runner captures the store itself by reference and not the context, so the
 * store must outlive the returned table.
 */
#include "host/channel_ops.h"

#include "core/project_store.h"
#include "host/view_pages.h"

namespace veltra {

// A group whose register function is not called here has no ops in the table, even if it is
// declared in the header.
OpTable buildChannelOps(const OpContext& context) {
  OpTable table;
  registerProjectOps(table, context);
  registerFolderOps(table, context);
  registerTaskOps(table, context);
  registerSettingsOps(table, context);
  registerQueryOps(table, context);
  registerAppOps(table, context);
  registerDocumentOps(table, context);
  registerMarkdownOps(table, context);
  registerImageOps(table, context);
  registerSearchOps(table, context);
  registerMcpOps(table, context);
  registerMentionOps(table, context);
  registerTaskKeyOps(table, context);
  registerCalendarOps(table, context);
  registerBackupOps(table, context);
  registerPdfOps(table, context);
  registerCanvasOps(table, context);
  registerChatOps(table, context);
  registerAccountOps(table, context);
  registerSyncOps(table, context);
  registerUpdateOps(table, context);
  registerViewOps(table, context);
  // An op that throws half-way leaves neither memory nor storage half-changed.
  table.runEachIn(
      [&store = context.store](const std::function<void()>& handler) { store.runAsUnit(handler); });
  return table;
}

}  // namespace veltra
