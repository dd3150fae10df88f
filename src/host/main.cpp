// The `veltra` executable: the command line (see host/command_line.h for how
// subcommands are added) in front of the engine.
#include <CLI/CLI.hpp>

#include "core/build_info.h"
#include "host/bridge_commands.h"
#include "host/command_line.h"

int main(int argc, char** argv) {
  CLI::App app{"Veltra: local-first planning", "veltra"};
  app.set_version_flag("--version", std::string(veltra::build_info::version()));

  veltra::CommandAction action;
  veltra::registerDesktopMode(app, action);  // the default when no subcommand is given
  veltra::registerServeCommand(app, action);
  // Further subcommands register here, each from its own file.
  veltra::registerToolCommand(app, action);
  veltra::registerSettingsCommand(app, action);
  veltra::registerMcpCommand(app, action);
  veltra::registerBackupCommand(app, action);
  veltra::registerExportCommand(app, action);
  veltra::registerImportCommand(app, action);
  veltra::registerAccountCommand(app, action);
  veltra::registerSyncCommand(app, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  return action();
}
