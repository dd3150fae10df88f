#pragma once

#include <functional>
#include <memory>

#include "host/file_dialogs.h"

typedef struct _GtkWindow GtkWindow;

namespace veltra {

// Native GTK file choosers over the window that `parent` names when a dialog
// opens (null: no parent). Dialogs run on the GTK main thread.
std::unique_ptr<FileDialogs> makeGtkFileDialogs(std::function<GtkWindow*()> parent);

}  // namespace veltra
