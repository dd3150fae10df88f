// PDF export of a text project: the page gets the file's bytes and name to
// download, or, in the desktop window, the native dialog picks the file first
// and the engine writes it.
#include "core/project_store.h"
#include "host/channel_ops.h"
#include "host/file_delivery.h"
#include "import_export/pdf_export.h"
#include "import_export/pdf_file_name.h"

namespace veltra {

void registerPdfOps(OpTable& table, const OpContext& context) {
  ProjectStore& store = context.store;
  const EngineFileDialogs* dialogs = context.fileDialogs;
  const auto pdfOf = [&store](std::string projectId) -> FileMaker {
    return [&store, projectId = std::move(projectId)](auto done) { exportProjectPdf(store, projectId, done); };
  };

  table.addAsync("pdf.export", [pdfOf](const OpArgs& args, OpReply reply) {
    replyWithFile(pdfOf(args.string("projectId")), std::move(reply));
  });

  // The dialog comes first: a cancelled one costs no rendering.
  table.addAsync("pdf.saveFile", [&store, dialogs, pdfOf](const OpArgs& args, OpReply reply) {
    const std::string projectId = args.string("projectId");
    const std::string title = args.stringOr("title", "PDF");
    if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no save dialog"));
    const ProjectPtr project = store.state().findProject(projectId);
    if (!project) return reply(OpOutcome::failure("unknown project: " + projectId));
    FileDialogRequest request{title, pdfFileName(project->name) + ".pdf", "PDF document", {"*.pdf"},
                              {"application/pdf"}};
    saveWithDialog(dialogs, std::move(request), pdfOf(projectId), "[pdf]", std::move(reply));
  });
}

}  // namespace veltra
