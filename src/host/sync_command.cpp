// `veltra sync now`: one push and pull of the signed-in account, through a
// running engine or one started for the command; waits for the run's end.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <CLI/CLI.hpp>

#include "host/bridge_commands.h"
#include "host/host_commands.h"
#include "host/workspace_command.h"

namespace veltra {

void registerSyncCommand(CLI::App& app, CommandAction& action) {
  auto* sync = app.add_subcommand("sync", "The cloud mirror of the workspace");
  sync->require_subcommand(1);
  auto dataDir = std::make_shared<std::optional<std::string>>();
  auto* now = sync->add_subcommand("now", "Send this device's changes and bring in the others' (waits for the end)");
  now->add_option("--data-dir", *dataDir, "Data directory");
  now->callback([&action, dataDir] {
    action = [dataDir] {
      const auto outcome = runWorkspaceCommand(*dataDir, kSyncNowCommand, nlohmann::json::object());
      if (const int code = commandFailureCode("veltra sync", outcome)) return code;
      std::cout << "Synced\n";
      return 0;
    };
  });
}

}  // namespace veltra
