/*
 * Forwards each request to the window's dialogs and wraps its callback so that the answer is
 * posted back to the engine.
 */
#include "host/file_dialogs.h"

namespace veltra {

FileChosen EngineFileDialogs::onEngine(FileChosen done) const {
  // Holds its own copy of the executor, so the wrapper does not depend on this object's lifetime.
  return [engine = engine_, done = std::move(done)](std::optional<std::filesystem::path> chosen) {
    engine([done, chosen = std::move(chosen)] { done(chosen); });
  };
}

void EngineFileDialogs::chooseSaveFile(FileDialogRequest request, FileChosen done) const {
  dialogs_()->chooseSaveFile(std::move(request), onEngine(std::move(done)));
}

void EngineFileDialogs::chooseOpenFile(FileDialogRequest request, FileChosen done) const {
  dialogs_()->chooseOpenFile(std::move(request), onEngine(std::move(done)));
}

}  // namespace veltra
