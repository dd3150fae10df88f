// `veltra` (desktop mode) and `veltra serve`.
#include <memory>

#include <CLI/CLI.hpp>

#include "host/command_line.h"
#include "host/host_options.h"

namespace veltra {
namespace {

// The parser writes into these fields when the command line is parsed, so the options must still
// exist then.
void addEngineOptions(CLI::App& command, HostOptions& options) {
  command.add_option("--port", options.port, "Port on 127.0.0.1 (0: any free port)");
  command.add_option("--data-dir", options.dataDir, "Directory holding the workspace");
  command.add_option("--ui-dir", options.uiDir,
                     "Serve the interface from this directory instead of the built-in files");
}

}  // namespace

void registerDesktopMode(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<HostOptions>();
  options->desktop = true;
  addEngineOptions(app, *options);
  // Set at registration, so it stands unless a subcommand's callback replaces it during parsing.
  action = [options] { return runHost(*options); };
}

void registerServeCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<HostOptions>();
  CLI::App* serve = app.add_subcommand("serve", "Run the engine without a window and print its address");
  addEngineOptions(*serve, *options);
  // Runs when "serve" was given. The action is held by reference and must outlive parsing; the
  // options are shared with the stored action, which runs afterwards.
  serve->callback([&action, options] { action = [options] { return runHost(*options); }; });
}

}  // namespace veltra
