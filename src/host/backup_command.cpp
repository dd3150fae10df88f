// `veltra backup export FILE` and `veltra backup import FILE [--yes]`.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "host/bridge_commands.h"
#include "host/host_commands.h"
#include "host/workspace_command.h"

namespace veltra {

namespace {

// Filled by the parser for either subcommand; `yes` stays false for an export, which has no such
// flag.
struct BackupOptions {
  std::string file;
  bool yes = false;
  std::optional<std::string> dataDir;
};

// The JSON key doubles as the plural word. Counts of 1, 0, 3 and 2 give "1 project, 0 folders, 3
// tasks, 2 pictures", and a missing count reads as 0.
std::string describe(const nlohmann::ordered_json& summary) {
  const auto count = [&](const char* key, const char* one) {
    const int n = summary.value(key, 0);
    return std::to_string(n) + " " + (n == 1 ? std::string(one) : std::string(key));
  };
  return count("projects", "project") + ", " + count("folders", "folder") + ", " + count("tasks", "task") + ", " +
         count("pictures", "picture");
}

// Asks on the terminal; anything but "y" or "yes" (or no answer) declines.
bool confirmReplace(const std::string& file) {
  std::cout << "Replace all data?\nThis will replace all your projects, folders, and tasks with the contents of "
            << file << ". This action cannot be undone.\nReplace? [y/N] " << std::flush;
  std::string answer;
  // End of input counts as a refusal, so a script without `--yes` and without input replaces
  // nothing.
  if (!std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

// Returns 0 on success, 1 when the import is declined or the command itself fails, and 2 when
// `runWorkspaceCommand` gives an error text instead of a result.
int runBackup(const char* command, const BackupOptions& options) {
  // Resolved against this process's working directory, because an engine that is already running
  // may have another one. From /tmp, "a/../b.json" becomes "/tmp/b.json".
  const std::string path = std::filesystem::absolute(options.file).lexically_normal().string();
  // Wrapping one side in `std::string` compares the characters, not the pointers.
  const bool importing = std::string(command) == kBackupImportCommand;
  // Asked before any request is sent, so declining leaves the workspace as it was. `--yes` skips
  // the question through the short circuit.
  if (importing && !options.yes && !confirmReplace(path)) {
    std::cerr << "veltra backup: nothing was imported\n";
    return 1;
  }
  const auto outcome = runWorkspaceCommand(options.dataDir, command, {{"path", path}});
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << "veltra backup: " << *error << "\n";
    return 2;
  }
  // The error text was handled above, so the variant must hold a `ToolResult` here.
  const auto& result = std::get<ToolResult>(outcome);
  if (!result.ok) {
    std::cerr << "veltra backup: " << (importing ? "import failed: " : "export failed: ") << result.error << "\n";
    return 1;
  }
  if (importing) {
    std::cout << "Imported " << path << ": the workspace now holds " << describe(result.result) << "\n";
  } else {
    std::cout << "Exported " << describe(result.result) << " to " << path << "\n";
  }
  return 0;
}

}  // namespace

// Parsing only picks the work: the callback of the chosen subcommand puts a closure into `action`,
// which the caller runs afterwards. The closure keeps its own share of `options`, while `action`
// is held by reference and must still exist when the arguments are parsed.
void registerBackupCommand(CLI::App& app, CommandAction& action) {
  auto* backup = app.add_subcommand("backup", "Save the whole workspace to a file or replace it from one");
  // Exactly one of the two must be named; a bare `veltra backup` is a usage error.
  backup->require_subcommand(1);
  auto options = std::make_shared<BackupOptions>();

  auto* exporting = backup->add_subcommand("export", "Write a backup of the whole workspace to FILE");
  exporting->add_option("file", options->file, "Backup file to write (JSON)")->required();
  exporting->add_option("--data-dir", options->dataDir, "Data directory");
  exporting->callback([&action, options] { action = [options] { return runBackup(kBackupExportCommand, *options); }; });

  auto* importing = backup->add_subcommand("import", "Replace the whole workspace with the backup in FILE");
  importing->add_option("file", options->file, "Backup file to read (JSON)")->required();
  // Offered for the import alone, since only that asks for confirmation.
  importing->add_flag("--yes,-y", options->yes, "Replace without asking");
  importing->add_option("--data-dir", options->dataDir, "Data directory");
  importing->callback([&action, options] { action = [options] { return runBackup(kBackupImportCommand, *options); }; });
}

}  // namespace veltra
