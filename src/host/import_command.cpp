// `veltra import chats FILE-OR-LINK [--into-root]`.
#include <unistd.h>

#include <cstdio>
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

struct ImportOptions {
  std::string source;
  bool intoRoot = false;
  std::optional<std::string> dataDir;
};

bool isLink(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://") || source.starts_with("HTTP://") ||
         source.starts_with("HTTPS://");
}

// A line that rewrites itself on a terminal; nothing when stderr is a file.
void showProgress(std::size_t done, std::size_t total) {
  if (!isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "\rConverting chats: %zu of %zu", done, total);
  if (done == total) std::fputc('\n', stderr);
}

int runImportChats(const ImportOptions& options) {
  nlohmann::json args = {{"intoRoot", options.intoRoot}};
  if (isLink(options.source)) {
    args["link"] = options.source;
  } else {
    args["path"] = std::filesystem::absolute(options.source).lexically_normal().string();
  }
  const auto outcome = runWorkspaceCommand(options.dataDir, kImportChatsCommand, args, showProgress);
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    std::cerr << "veltra import: " << *error << "\n";
    return 2;
  }
  const auto& result = std::get<ToolResult>(outcome);
  if (!result.ok) {
    std::cerr << "veltra import: " << result.error << "\n";
    return 1;
  }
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

}  // namespace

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
}

}  // namespace veltra
