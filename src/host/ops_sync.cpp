// The cloud mirror over the channel: its state for the account block, and
// "Sync now" (also what the page asks for when the window gains focus or the
// network comes back).
#include "cloud/sync_engine.h"
#include "host/channel_ops.h"
#include "host/sync_commands.h"

namespace veltra {

void registerSyncOps(OpTable& table, const OpContext& context) {
  SyncEngine* sync = context.sync;
  AuthStore* account = context.account;
  if (!sync || !account) return;

  table.add("sync.status", [sync](const OpArgs&) { return syncStateJson(sync->state()); });
  table.addAsync("sync.now", [account, sync](const OpArgs&, OpReply reply) {
    runSyncNow(account, sync, [sync, reply](const std::optional<std::string>& error) {
      reply(error ? OpOutcome::failure(*error) : OpOutcome::success(syncStateJson(sync->state())));
    });
  });
}

}  // namespace veltra
