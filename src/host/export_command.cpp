// `veltra export pdf PROJECT-ID FILE` and `veltra export markdown PROJECT-ID FILE`.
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

// CLI11 writes the parsed values straight into these fields, so the object must live at least as
// long as the parser uses it.
struct ExportOptions {
  std::string projectId;
  std::string file;
  std::optional<std::string> dataDir;
};

// Exit codes: 2 when the request could not be carried out at all, 1 when it ran but the export
// failed, 0 on success.
int runExport(const char* command, const char* format, const ExportOptions& options) {
  // Made absolute here because the export command refuses relative paths, and only this process
  // knows the user's working directory. In /home/u, "out/../a.pdf" becomes "/home/u/a.pdf".
  const std::string path = std::filesystem::absolute(options.file).lexically_normal().string();
  const auto outcome =
      runWorkspaceCommand(options.dataDir, command, {{"projectId", options.projectId}, {"path", path}});
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << "veltra export: " << *error << "\n";
    return 2;
  }
  const auto& result = std::get<ToolResult>(outcome);
  if (!result.ok) {
    std::cerr << "veltra export: " << format << " export failed: " << result.error << "\n";
    return 1;
  }
  std::cout << "Exported \"" << result.result.value("name", std::string()) << "\" as " << format << " to " << path
            << " (" << result.result.value("bytes", 0) << " bytes)\n";
  return 0;
}

void addExport(CLI::App& parent, CommandAction& action, const char* name, const char* description,
               const char* command, const char* format) {
  // Shared with the callback below, which keeps the bound fields alive after this function
  // returns.
  auto options = std::make_shared<ExportOptions>();
  auto* sub = parent.add_subcommand(name, description);
  sub->add_option("project-id", options->projectId, "Id of the text project")->required();
  sub->add_option("file", options->file, "File to write")->required();
  sub->add_option("--data-dir", options->dataDir, "Data directory");
  // Parsing only stores the action; the export runs when the caller invokes it. `action` is held
  // by reference and must outlive the parse, while `command` and `format` are kept as bare
  // pointers, so pass constants or literals.
  sub->callback([&action, options, command, format] {
    action = [options, command, format] { return runExport(command, format, *options); };
  });
}

}  // namespace

void registerExportCommand(CLI::App& app, CommandAction& action) {
  auto* exporting = app.add_subcommand("export", "Write a text project to a PDF or Markdown file");
  // Exactly one format must follow; a bare "veltra export" is a parse error.
  exporting->require_subcommand(1);
  addExport(*exporting, action, "pdf", "Write the project as a PDF document to FILE", kExportPdfCommand, "PDF");
  addExport(*exporting, action, "markdown", "Write the project as Markdown to FILE", kExportMarkdownCommand,
            "Markdown");
}

}  // namespace veltra
