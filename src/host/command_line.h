#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace veltra {

// How `veltra`'s command line is put together.
//
// Every subcommand lives in its own file and adds itself to the application
// with a `registerXCommand(CLI::App& app, CommandAction& action)` function,
// declared below and called from main.cpp. The function creates the
// subcommand with its options and, in the subcommand's CLI11 callback, sets
// `action` to what should run. main() parses the command line, then runs the
// chosen action (or desktop mode when no subcommand was given) and exits with
// its result. Keep the work out of the CLI11 callback itself: it runs during
// parsing.
//
//   void registerToolCommand(CLI::App& app, CommandAction& action) {
//     auto* tool = app.add_subcommand("tool", "Run one assistant tool");
//     auto options = std::make_shared<ToolOptions>();
//     tool->add_option("name", options->name)->required();
//     tool->callback([&action, options] { action = [options] { return runTool(*options); }; });
//   }
using CommandAction = std::function<int()>;

// `veltra` without a subcommand: the desktop window (or `serve` without a
// display). Adds the top-level options; sets `action` to desktop mode.
void registerDesktopMode(CLI::App& app, CommandAction& action);
// `veltra serve [--port N] [--data-dir D] [--ui-dir DIR]`.
void registerServeCommand(CLI::App& app, CommandAction& action);

}  // namespace veltra
