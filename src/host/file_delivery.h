#pragma once

#include <functional>
#include <string>

#include "host/file_dialogs.h"
#include "host/op_table.h"
#include "import_export/pdf_export.h"

namespace veltra {

// How an export reaches the user: the page downloads the file the engine
// made, or, in the desktop window, the native save dialog picks the place
// first and the engine writes the file there.

// Makes an export's file (name and bytes) or the message of why there is
// none, and hands it to `done` on the engine thread.
using FileMaker = std::function<void(std::function<void(PdfOutcome)> done)>;

// Answers `{fileName, data}` (the bytes in base64) with the file `make`
// produces, or its failure message.
void replyWithFile(const FileMaker& make, OpReply reply);

// Shows the save dialog for `request`; a cancelled dialog answers
// `{saved: false}` and makes nothing; a chosen path gets the file `make`
// produces, written atomically (a failed write leaves the path as it was and
// is logged under `tag`, "[pdf]"), answered `{saved: true}`. Without a
// dialog the answer is the failure "no save dialog".
void saveWithDialog(const EngineFileDialogs* dialogs, FileDialogRequest request, FileMaker make, std::string tag,
                    OpReply reply);

}  // namespace veltra
