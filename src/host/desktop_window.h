#pragma once

#include <memory>
#include <string>

namespace veltra {

class FileDialogs;

// What the desktop window shows and how it is sized.
struct DesktopWindowConfig {
  std::string title = "Veltra";
  int width = 1280;
  int height = 832;
  int minWidth = 720;
  int minHeight = 480;
  // The engine's own origin ("http://127.0.0.1:PORT"); only pages from it get
  // the host object, other addresses open in the system browser.
  std::string origin;
  // The first address loaded (the origin plus "/?token=...").
  std::string url;
  // Script run before any page script of the origin (defines window.__VELTRA_HOST__).
  std::string hostScript;
  // Where the web view keeps its profile (local storage, caches).
  std::string profileDirectory;
};

// The native window with the platform's web view. The Linux build uses GTK 3
// and WebKitGTK; a Windows host would be another implementation with
// WebView2 behind the same interface.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  // Shows the window and runs the platform's event loop on the calling (main)
  // thread until the window is closed or `quit` is called.
  virtual void run() = 0;
  // Ends `run`; callable from any thread.
  virtual void quit() = 0;
  // Closes the window as its close button does: the page sends its unsaved
  // edits first (bounded wait), then `run` ends. Callable from any thread.
  virtual void close() = 0;
  // Brings the window to the front (a clicked reminder). Callable from any thread.
  virtual void present() = 0;
  // The native open and save dialogs over this window.
  virtual FileDialogs* fileDialogs() = 0;
};

// The window, or nullptr when none can be shown: no display, or a build
// without a desktop window.
std::unique_ptr<DesktopWindow> createDesktopWindow(const DesktopWindowConfig& config);

// window.__VELTRA_HOST__ = {token, desktop: true, version}, frozen.
std::string hostObjectScript(const std::string& token, const std::string& version);

}  // namespace veltra
