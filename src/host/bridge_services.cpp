/*
 * Ties the assistant bridge and the command-line channel to one workspace. A command arriving on
 * the channel first passes through `hydrate` and then goes to `runCommandLineRequest` with the
 * bridge, the importer and the account objects. `bridge_` is declared first because the other two
 * members use it.
 */
#include "host/bridge_services.h"

#include <cstdio>

#include "bridge/workspace_tool_documents.h"
#include "core/project_store.h"
#include "host/host_commands.h"

namespace veltra {

BridgeServices::BridgeServices(ProjectStore& store, Executor engine,
                               const std::filesystem::path& dataDir, ChatImporter& chats,
                               AuthStore* account, SyncEngine* sync)
    : bridge_(store, engine, workspaceToolDocuments()),
      activation_(store, bridge_),
      control_(dataDir, engine,
               [&store, &chats, account, sync, this](const std::string& name, const nlohmann::json& args,
                              const EngineControl::Reply& reply) {
                 // A request arriving during start-up waits for the workspace.
                 store.hydrate([&store, &chats, account, sync, this, name, args, reply] {
                   // The callback can also run after a failed load, so the flag decides whether
                   // the command may go on.
                   if (!store.state().hydrated) {
                     return reply(ToolResult::failure("the workspace could not be loaded"));
                   }
                   runCommandLineRequest(store, bridge_, chats, {account, sync}, name, args, reply);
                 });
               }) {
  // A failed start is only logged; the engine carries on without command-line access.
  if (const auto error = control_.start()) {
    std::fprintf(stderr, "[bridge] command-line access to this engine is unavailable: %s\n",
                 error->c_str());
  }
}

void BridgeServices::stop() {
  // Comes first so that a change of settings cannot start the bridge again after the next line
  // stops it.
  activation_.stop();
  bridge_.stopMcpBridge();
  control_.stop();
}

}  // namespace veltra
