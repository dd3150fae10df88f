#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"

namespace veltra {

// What a file dialog shows: its title, the name it suggests (save dialogs)
// and the one file type it offers.
struct FileDialogRequest {
  std::string title;
  std::string suggestedName;
  std::string filterName;                // "Markdown"
  std::vector<std::string> patterns;     // "*.md"
  std::vector<std::string> mimeTypes;    // "text/markdown"
};

// The chosen file, or nullopt when the user cancelled.
using FileChosen = std::function<void(std::optional<std::filesystem::path>)>;

// The platform's native open and save dialogs over the desktop window. A
// browser on `veltra serve` has none; the page then downloads or uses a file
// input instead.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the dialog; callable from any thread. `done` runs once, on the
  // window's thread.
  virtual void chooseSaveFile(FileDialogRequest request, FileChosen done) = 0;
  virtual void chooseOpenFile(FileDialogRequest request, FileChosen done) = 0;
};

// The window's dialogs as the engine thread uses them: answers come back on
// the engine thread. Without a window (serve mode) none are available.
class EngineFileDialogs {
 public:
  // `dialogs` names the window's dialogs (null when there is no window); it is
  // asked on every use, so a window made after the op table still counts.
  EngineFileDialogs(std::function<FileDialogs*()> dialogs, Executor engine)
      : dialogs_(std::move(dialogs)), engine_(std::move(engine)) {}

  bool available() const { return dialogs_ && dialogs_() != nullptr; }
  // Requires available().
  void chooseSaveFile(FileDialogRequest request, FileChosen done) const;
  void chooseOpenFile(FileDialogRequest request, FileChosen done) const;

 private:
  FileChosen onEngine(FileChosen done) const;

  std::function<FileDialogs*()> dialogs_;
  Executor engine_;
};

}  // namespace veltra
