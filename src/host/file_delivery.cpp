/*
 * Both routes start the maker and turn its outcome, a message or a file, into one reply. The
 * download route packs the bytes into the answer; the dialog route asks for a path first, then
 * makes the file and writes it there.
 */
#include "host/file_delivery.h"

#include <cstdio>

#include "core/atomic_file.h"
#include "core/base64.h"

namespace veltra {

void replyWithFile(const FileMaker& make, OpReply reply) {
  make([reply](PdfOutcome outcome) {
    if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
    const auto& file = std::get<ExportedPdf>(outcome);
    reply(OpOutcome::success(nlohmann::json{{"fileName", file.fileName}, {"data", encodeBase64(file.bytes)}}));
  });
}

void saveWithDialog(const EngineFileDialogs* dialogs, FileDialogRequest request, FileMaker make, std::string tag,
                    OpReply reply) {
  // Covers both a missing dialogs object and one without a window, and keeps the precondition of
  // chooseSaveFile.
  if (!dialogs || !dialogs->available()) return reply(OpOutcome::failure("no save dialog"));
  dialogs->chooseSaveFile(std::move(request), [make = std::move(make), tag = std::move(tag),
                                               reply](std::optional<std::filesystem::path> path) {
    // Cancelling is a success with saved false, so the page can tell it from an error.
    if (!path) return reply(OpOutcome::success(nlohmann::json{{"saved", false}}));
    make([reply, tag, path = *path](PdfOutcome outcome) {
      if (const auto* error = std::get_if<std::string>(&outcome)) return reply(OpOutcome::failure(*error));
      // A failed write leaves the file the user chose as it was.
      if (const auto error = writeFileAtomically(path, std::get<ExportedPdf>(outcome).bytes)) {
        // The log gets the detailed cause; the page gets only a general message.
        std::fprintf(stderr, "%s cannot write the exported file: %s\n", tag.c_str(), error->c_str());
        return reply(OpOutcome::failure("could not write the file"));
      }
      reply(OpOutcome::success(nlohmann::json{{"saved", true}}));
    });
  });
}

}  // namespace veltra
