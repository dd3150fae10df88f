// PDF export of a text project: the page gets the file's bytes and name to
// download, or, in the desktop window, the native dialog picks the file first
// and the engine writes it.
#include <cstdio>

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/file_dialogs.h"
#include "import_export/pdf_export.h"
#include "import_export/pdf_file_name.h"

namespace veltra {

void registerPdfOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const EngineFileDialogs* dialogs = context.fileDialogs;

  table.addAsync("pdf.export", [&store](const OpArgs& args, OpReply reply) {
    exportProjectPdf(store, args.string("projectId"), [reply](PdfOutcome outcome) {
      if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
      const auto& pdf = std::get<ExportedPdf>(outcome);
      reply(OpOutcome::success(nlohmann::json{{"fileName", pdf.fileName}, {"data", encodeBase64(pdf.bytes)}}));
    });
  });

  // The dialog comes first: a cancelled one costs no rendering.
  table.addAsync("pdf.saveFile", [&store, dialogs](const OpArgs& args, OpReply reply) {
    const std::string projectId = args.string("projectId");
    const std::string title = args.stringOr("title", "PDF");
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no save dialog"));
    const ProjectPtr project = store.state().findProject(projectId);
    if (!project) return reply(OpOutcome::failure("unknown project: " + projectId));
    const FileDialogRequest request{title, pdfFileName(project->name) + ".pdf", "PDF document", {"*.pdf"},
                                    {"application/pdf"}};
    dialogs->chooseSaveFile(request, [&store, projectId, reply](std::optional<std::filesystem::path> path) {
      if (!path) return reply(OpOutcome::success(nlohmann::json{{"saved", false}}));
      exportProjectPdf(store, projectId, [reply, path = *path](PdfOutcome outcome) {
        if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
        // A failed write leaves the file the user chose as it was.
        if (const auto error = writeFileAtomically(path, std::get<ExportedPdf>(outcome).bytes)) {
          std::fprintf(stderr, "[pdf] cannot write the exported file: %s\n", error->c_str());
          return reply(OpOutcome::failure("could not write the file"));
        }
        reply(OpOutcome::success(nlohmann::json{{"saved", true}}));
      });
    });
  });
}

}  // namespace veltra
