// Markdown in and out of the open text project: the export file's name and
// text, the blocks an imported file inserts at the caret, and, in the desktop
// window, the native dialogs that save or pick the file.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/project_store.h"
#include "documents/markdown_export.h"
#include "documents/markdown_file.h"
#include "host/channel_ops.h"
#include "host/file_dialogs.h"

namespace veltra {
namespace {

// Turns a text project into a Markdown file and a Markdown file into blocks for the page. Both
// directions come in two forms: the page carries the bytes itself, or a native dialog picks a path
// and the engine writes or reads the file. The two forms share exportOf and importOutcome, so they
// give the same text and the same blocks. The dialog forms answer later, from the dialog's
// completion, through the reply they captured.
constexpr const char* kNotText = "the file is not a Markdown text file";

// Shared by the save and open dialogs; only saving suggests a file name, so opening leaves it
// empty.
FileDialogRequest markdownDialog(std::string title, std::string suggestedName = {}) {
  return {std::move(title), std::move(suggestedName), "Markdown", {"*.md", "*.markdown"},
          {"text/markdown"}};
}

struct MarkdownExport {
  std::string fileName;
  std::string text;
};

// Gives nullopt for an unknown project, which both export operations report as a failure.
std::optional<MarkdownExport> exportOf(const ProjectStore& store, const std::string& projectId) {
  const ProjectPtr project = store.state().findProject(projectId);
  if (!project) return std::nullopt;
  return MarkdownExport{markdownFileName(project->name) + ".md",
                        projectMarkdownText(project->name, project->content.parse())};
}

// Also answers from a dialog's completion, where no op table catches: no
// exception may leave.
OpOutcome importOutcome(std::string_view bytes) {
  try {
    const std::optional<std::string> text = markdownFileText(bytes);
    if (!text) return OpOutcome::failure(kNotText);
    MarkdownInsertion insertion = markdownInsertion(*text);
    return OpOutcome::success(
        nlohmann::json{{"content", std::move(insertion.content)}, {"blocks", insertion.blocks}});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[markdown] import failed: %s\n", error.what());
    return OpOutcome::failure("the Markdown could not be converted");
  }
}

// Gives nullopt when the file's size can't be read, it is over the limit or it can't be opened.
std::optional<std::string> readMarkdownFile(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code form reports a missing file through `error` instead of throwing, which matters
  // because this runs in a dialog's completion.
  const auto size = std::filesystem::file_size(path, error);
  // Checked before reading, so an oversized file is not loaded into memory; one of exactly the
  // limit passes.
  if (error || size > kMaxMarkdownFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

void registerMarkdownOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const EngineFileDialogs* dialogs = context.fileDialogs;

  table.addOutcome("markdown.export", [&store](const OpArgs& args) {
    const std::string projectId = args.string("projectId");
    const auto exported = exportOf(store, projectId);
    if (!exported) return OpOutcome::failure("unknown project: " + projectId);
    return OpOutcome::success(nlohmann::json{{"fileName", exported->fileName}, {"text", exported->text}});
  });

  // `data`: the file's bytes in base64.
  table.addOutcome("markdown.import", [](const OpArgs& args) {
    const auto bytes = decodeBase64(args.string("data"));
    // Bad base64 is an invalid argument, whereas bytes that decode but aren't Markdown text get a
    // failure from importOutcome.
    if (!bytes) OpArgs::invalid("data", "must be base64");
    return importOutcome(*bytes);
  });

  table.addAsync("markdown.saveFile", [&store, dialogs](const OpArgs& args, OpReply reply) {
    const std::string projectId = args.string("projectId");
    const std::string title = args.stringOr("title", "Markdown");
    // The operation is registered even without dialogs, so the page gets a failure to show for it.
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no save dialog"));
    // The text is built before the dialog opens, so edits made while it is open are not in the
    // file.
    auto exported = exportOf(store, projectId);
    if (!exported) return reply(OpOutcome::failure("unknown project: " + projectId));
    dialogs->chooseSaveFile(
        markdownDialog(title, exported->fileName),
        [reply, text = std::move(exported->text)](std::optional<std::filesystem::path> path) {
          // Cancelling is a success with `saved` false, so the page can tell it from a failed
          // write.
          if (!path) return reply(OpOutcome::success(nlohmann::json{{"saved", false}}));
          // A failed write leaves the file the user chose as it was.
          if (const auto error = writeFileAtomically(*path, text)) {
            std::fprintf(stderr, "[markdown] cannot write the exported file: %s\n", error->c_str());
            return reply(OpOutcome::failure("could not write the file"));
          }
          reply(OpOutcome::success(nlohmann::json{{"saved", true}}));
        });
  });

  table.addAsync("markdown.openFile", [dialogs](const OpArgs& args, OpReply reply) {
    const std::string title = args.stringOr("title", "Markdown");
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no open dialog"));
    dialogs->chooseOpenFile(markdownDialog(title), [reply](std::optional<std::filesystem::path> path) {
      if (!path) return reply(OpOutcome::success(nlohmann::json{{"cancelled", true}}));
      const auto bytes = readMarkdownFile(*path);
      // A file that is too large or can't be opened gets this same message.
      if (!bytes) return reply(OpOutcome::failure(kNotText));
      reply(importOutcome(*bytes));
    });
  });
}

}  // namespace veltra
