// `veltra import chats FILE-OR-LINK [--into-root]` and
// `veltra import markdown FILE [--name NAME]`.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <CLI/CLI.hpp>

#include "host/bridge_commands.h"
#include "host/host_commands.h"
#include "host/limited_file.h"
#include "host/workspace_command.h"

namespace veltra {

namespace {

// Both subcommands fill this one struct, and each leaves the other's field at its default:
// intoRoot belongs to `chats`, name to `markdown`.
struct ImportOptions {
  std::string source;
  bool intoRoot = false;
  std::optional<std::string> name;
  std::optional<std::string> dataDir;
};

// The Markdown import reads a 5 MB document in seconds; far larger files are
// not documents.
constexpr std::uintmax_t kMaxMarkdownFileBytes = 64ull * 1024 * 1024;

// Decides whether runImportChats() sends `link` or `path`; whatever does not match is taken as a
// file path.
bool isLink(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://") || source.starts_with("HTTP://") ||
         source.starts_with("HTTPS://");
}

// A line that rewrites itself on a terminal; nothing when stderr is a file.
void showProgress(std::size_t done, std::size_t total) {
  if (!isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "\rConverting chats: %zu of %zu", done, total);
  // Earlier calls leave the line open for the next one to overwrite; only the last ends it, so
  // that what follows starts on a line of its own.
  if (done == total) std::fputc('\n', stderr);
}

int runImportChats(const ImportOptions& options) {
  nlohmann::json args = {{"intoRoot", options.intoRoot}};
  if (isLink(options.source)) {
    args["link"] = options.source;
  } else {
    // An absolute path names the same file whatever the working directory of the process that
    // opens it.
    args["path"] = std::filesystem::absolute(options.source).lexically_normal().string();
  }
  const auto outcome = runWorkspaceCommand(options.dataDir, kImportChatsCommand, args, showProgress);
  // Failures have to leave here: the std::get below throws when the outcome holds no ToolResult.
  if (const int code = commandFailureCode("veltra import", outcome)) return code;
  const auto& result = std::get<ToolResult>(outcome);
  const auto& projects = result.result["projects"];
  std::cout << "Imported " << projects.size() << (projects.size() == 1 ? " chat" : " chats");
  if (result.result.contains("folderName")) {
    std::cout << " into the folder \"" << result.result["folderName"].get<std::string>() << "\"";
  }
  std::cout << ":\n";
  for (const auto& project : projects) {
    std::cout << "  " << project["id"].get<std::string>() << "  " << project["name"].get<std::string>() << "\n";
  }
  return 0;
}

// A new text project from a Markdown file, named after the file unless a name
// is given; the same conversion as the assistant's `create_project`.
int runImportMarkdown(const ImportOptions& options) {
  auto read = readLimitedFile(options.source, kMaxMarkdownFileBytes, "a Markdown document");
  // Both alternatives are strings, so the index tells them apart: 0 is the text, 1 the reason it
  // could not be read.
  if (read.index() == 1) {
    std::cerr << "veltra import: " << std::get<1>(read) << "\n";
    return 1;
  }
  // stem() drops the folder and the last extension: `plans/trip.v2.md` becomes `trip.v2`.
  const std::string name = options.name.value_or(std::filesystem::path(options.source).stem().string());
  const nlohmann::json args = {{"name", name}, {"markdown", std::move(std::get<0>(read))}};
  const auto outcome = runWorkspaceCommand(options.dataDir, "create_project", args);
  if (const int code = commandFailureCode("veltra import", outcome)) return code;
  const auto& result = std::get<ToolResult>(outcome);
  // The name in the answer wins over the requested one, which only fills in when the answer has
  // none.
  std::cout << "Imported " << options.source << " as the project \"" << result.result.value("name", name) << "\" ("
            << result.result.value("id", std::string()) << ")\n";
  return 0;
}

}  // namespace

// Parsing only stores the chosen run in `action`; main() calls it once the whole command line is
// accepted. The options are shared because the parser writes to them after this function has
// returned, and `action` is captured by reference, so it must outlive the parse.
void registerImportCommand(CLI::App& app, CommandAction& action) {
  auto* importing = app.add_subcommand("import", "Bring outside content into the workspace as projects");
  importing->require_subcommand(1);
  auto options = std::make_shared<ImportOptions>();
  auto* chats = importing->add_subcommand(
      "chats", "Import ChatGPT or Claude conversations (an export file, a shared page or a share link)");
  chats->add_option("file-or-link", options->source, "Export JSON, saved page HTML, or a ChatGPT share link")
      ->required();
  chats->add_flag("--into-root", options->intoRoot, "Put the projects at the root instead of a new folder");
  chats->add_option("--data-dir", options->dataDir, "Data directory");
  chats->callback([&action, options] { action = [options] { return runImportChats(*options); }; });

  auto* markdown = importing->add_subcommand("markdown", "Make a new text project of a Markdown file");
  // ExistingFile turns a wrong path into a usage error at parse time; `chats` has no such check,
  // since its source may be a link.
  markdown->add_option("file", options->source, "The Markdown file")->required()->check(CLI::ExistingFile);
  markdown->add_option("--name", options->name, "The project's name (default: the file's name without .md)");
  markdown->add_option("--data-dir", options->dataDir, "Data directory");
  markdown->callback([&action, options] { action = [options] { return runImportMarkdown(*options); }; });
}

}  // namespace veltra
