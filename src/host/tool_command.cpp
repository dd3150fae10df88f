/*
 * Adds the `tool` subcommand, which runs one named tool on the workspace and prints its result.
 * Parsing the command line only stores an action; the tool runs when the caller invokes it. The
 * exit code is 0 on success, 1 when the result is a failure, and 2 when ARGS is not JSON or no
 * result came back.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "bridge/call_tool.h"
#include "host/bridge_commands.h"
#include "host/workspace_command.h"

namespace veltra {

namespace {

struct ToolOptions {
  std::string name;
  std::optional<std::string> args;
  std::optional<std::string> dataDir;
};

int runToolCommand(const ToolOptions& options) {
  nlohmann::json args = nlohmann::json::object();
  if (options.args) {
    // With exceptions off, bad text gives a discarded value instead of a throw. Only the syntax is
    // checked here.
    args = nlohmann::json::parse(*options.args, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) {
      std::cerr << "veltra tool: ARGS is not valid JSON: " << *options.args << "\n";
      return 2;
    }
  }
  const auto outcome = runWorkspaceCommand(options.dataDir, options.name, args);
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << "veltra tool: " << *error << "\n";
    return 2;
  }
  const auto& result = std::get<ToolResult>(outcome);
  std::cout << toolResultText(result) << "\n";
  return result.ok ? 0 : 1;
}

}  // namespace

void registerToolCommand(CLI::App& app, CommandAction& action) {
  auto* command = app.add_subcommand("tool", "Run one assistant tool and print its result");
  // Shared because the parser writes into these fields and the stored action reads them after this
  // function has returned.
  auto options = std::make_shared<ToolOptions>();
  command->add_option("name", options->name, "Tool name (e.g. list_projects)")->required();
  command->add_option("args", options->args, "Arguments as a JSON object");
  command->add_option("--data-dir", options->dataDir, "Data directory");
  command->callback([&action, options] { action = [options] { return runToolCommand(*options); }; });
}

}  // namespace veltra
