/*
 * Reads or changes a workspace setting from the command line. Parsing just picks an action for the
 * chosen subcommand; when run, the action sends a get or set command through runSettingsCommand,
 * which prints the result and gives the exit code.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "bridge/engine_commands.h"
#include "host/bridge_commands.h"
#include "host/workspace_command.h"

namespace veltra {

namespace {

struct SettingsOptions {
  std::string name;
  std::string value;
  std::optional<std::string> dataDir;
};

// The result goes to standard output and errors to standard error, so scripts can read the output
// as JSON. The exit code is 2 when the command could not be carried out at all, 1 when it ran and
// reported a failure, and 0 on success.
int runSettingsCommand(const std::string& command, const nlohmann::json& args,
                       const std::optional<std::string>& dataDir) {
  const auto outcome = runWorkspaceCommand(dataDir, command, args);
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << "veltra settings: " << *error << "\n";
    return 2;
  }
  const auto& result = std::get<ToolResult>(outcome);
  if (!result.ok) {
    std::cerr << "veltra settings: " << result.error << "\n";
    return 1;
  }
  std::cout << result.result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
  return 0;
}

}  // namespace

void registerSettingsCommand(CLI::App& app, CommandAction& action) {
  auto* settings = app.add_subcommand("settings", "Read or change a workspace setting");
  settings->require_subcommand(1);
  // Both subcommands fill the same options, which works because exactly one of them is accepted
  // per run.
  auto options = std::make_shared<SettingsOptions>();

  auto* get = settings->add_subcommand("get", "Print a setting's value as JSON");
  get->add_option("name", options->name, "Setting name (e.g. theme, mcp)")->required();
  get->add_option("--data-dir", options->dataDir, "Data directory");
  get->callback([&action, options] {
    action = [options] {
      return runSettingsCommand(kSettingsGetCommand, {{"name", options->name}}, options->dataDir);
    };
  });

  auto* set = settings->add_subcommand("set", "Change a setting (VALUE is JSON)");
  set->add_option("name", options->name, "Setting name")->required();
  set->add_option("value", options->value, "New value as JSON (e.g. '\"dark\"', '{\"port\":9000}')")
      ->required();
  set->add_option("--data-dir", options->dataDir, "Data directory");
  set->callback([&action, options] {
    action = [options] {
      // With exceptions off, bad input yields a discarded value. A bare word such as dark is
      // refused with exit code 2 before the workspace is touched; a JSON string needs its own
      // quotes, kept from the shell.
      const auto value = nlohmann::json::parse(options->value, nullptr, false);
      if (value.is_discarded()) {
        std::cerr << "veltra settings: VALUE is not valid JSON: " << options->value << "\n";
        return 2;
      }
      return runSettingsCommand(kSettingsSetCommand, {{"name", options->name}, {"value", value}},
                                options->dataDir);
    };
  });
}

}  // namespace veltra
