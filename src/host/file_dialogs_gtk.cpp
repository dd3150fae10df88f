// GTK file choosers for the Linux desktop window. Compiled only when the build
// has the desktop window (VELTRA_DESKTOP_GTK).
#ifdef VELTRA_DESKTOP_GTK

#include "host/file_dialogs_gtk.h"

#include <gtk/gtk.h>

namespace veltra {
namespace {

// One dialog on its way: created on the caller's thread, shown and finished
// on the GTK main thread.
struct DialogJob {
  // The parent is kept as a function and asked only when the dialog is shown, on the GTK thread.
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  FileDialogRequest request;
  FileChosen done;
  std::function<GtkWindow*()> parent;
};

// Ends the job for every response. Anything but accept, or an accept without a local file name,
// reports nullopt.
void finish(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the ownership given up in `start`, so the job is freed on leaving this function.
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(name);
      // GTK hands over an allocated string, which the path has copied by now.
      g_free(name);
    }
  }
  // A native dialog is not owned by GTK's window list; this drops the reference that its creation
  // in `show` returned.
  g_object_unref(dialog);
  job->done(std::move(chosen));
}

// Runs once from the main loop. It only puts the dialog on screen and returns; the answer arrives
// later in `finish`, which receives the same job pointer.
gboolean show(gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  const bool saving = job->action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      job->request.title.c_str(), job->parent ? job->parent() : nullptr, job->action,
      saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (saving) {
    // GTK asks before an existing file is replaced, so an accepted name has already been
    // confirmed.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, job->request.suggestedName.c_str());
  }
  // A filter without rules would match no file, so none is added when both lists are empty. With
  // rules, a file is shown when it matches any one of them, such as "*.md" or "text/markdown".
  if (!job->request.patterns.empty() || !job->request.mimeTypes.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, job->request.filterName.c_str());
    for (const auto& pattern : job->request.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    for (const auto& type : job->request.mimeTypes) gtk_file_filter_add_mime_type(filter, type.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(finish), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  // Removes the idle source; otherwise the main loop would call this again with the same job and
  // open another dialog.
  return G_SOURCE_REMOVE;
}

class GtkFileDialogs final : public FileDialogs {
 public:
  explicit GtkFileDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  void chooseSaveFile(FileDialogRequest request, FileChosen done) override {
    start(GTK_FILE_CHOOSER_ACTION_SAVE, std::move(request), std::move(done));
  }
  void chooseOpenFile(FileDialogRequest request, FileChosen done) override {
    start(GTK_FILE_CHOOSER_ACTION_OPEN, std::move(request), std::move(done));
  }

 private:
  // Touches no widget, since the caller may be on any thread; g_idle_add may be called from any
  // thread and moves the rest to the main loop.
  void start(GtkFileChooserAction action, FileDialogRequest request, FileChosen done) {
    auto job = std::make_unique<DialogJob>(DialogJob{action, std::move(request), std::move(done), parent_});
    // The job belongs to the GTK callbacks from here until `finish`.
    g_idle_add(&show, job.release());
  }

  std::function<GtkWindow*()> parent_;
};

}  // namespace

std::unique_ptr<FileDialogs> makeGtkFileDialogs(std::function<GtkWindow*()> parent) {
  return std::make_unique<GtkFileDialogs>(std::move(parent));
}

}  // namespace veltra

#endif  // VELTRA_DESKTOP_GTK
