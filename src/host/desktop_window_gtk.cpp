// The Linux desktop window: GTK 3 with a WebKitGTK 4.1 web view. Compiled
// only when the build has the desktop window (VELTRA_DESKTOP_GTK).
#ifdef VELTRA_DESKTOP_GTK

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <string>
#include <utility>

#include "host/desktop_window.h"
#include "host/file_dialogs_gtk.h"

namespace veltra {
namespace {

bool isOwnAddress(const std::string& uri, const std::string& origin) {
  return uri == origin || uri.starts_with(origin + "/");
}

// Requests from other threads come in as idle sources. These and the signal handlers hold the raw
// object pointer, so the object must outlive them. A non-null window_ is the sign that a window
// exists.
class GtkDesktopWindow final : public DesktopWindow {
 public:
  explicit GtkDesktopWindow(const DesktopWindowConfig& config) : config_(config) {}
  // Destroying the window fires the "destroy" handler, which writes window_, so it is done here
  // while the members still exist. After an ordinary close window_ is already null.
  ~GtkDesktopWindow() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  // The widgets are made here, not in the constructor, so window_ is null until now. gtk_main
  // returns once the "destroy" handler or `quit` ends the loop.
  void run() override {
    build();
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(webView_, config_.url.c_str());
    gtk_main();
  }

  FileDialogs* fileDialogs() override { return dialogs_.get(); }

  void close() override {
    // The callback runs later in the main loop, where widgets may be touched. If the window is
    // gone by then, ending the loop is all that is left.
    g_idle_add(
        [](gpointer self) -> gboolean {
          auto* window = static_cast<GtkDesktopWindow*>(self);
          if (window->window_ != nullptr) {
            window->closeAfterFlush();
          } else if (gtk_main_level() > 0) {
            gtk_main_quit();
          }
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void present() override {
    g_idle_add(
        [](gpointer self) -> gboolean {
          auto* window = static_cast<GtkDesktopWindow*>(self);
          if (window->window_ != nullptr) gtk_window_present(GTK_WINDOW(window->window_));
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void quit() override {
    // gtk_main_quit must run on the main thread; the idle source takes it there.
    g_idle_add(
        [](gpointer) -> gboolean {
          if (gtk_main_level() > 0) gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }

 private:
  void build() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), config_.width, config_.height);
    GdkGeometry hints{};
    hints.min_width = config_.minWidth;
    hints.min_height = config_.minHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
    // Returning TRUE stops GTK's default handling, which would destroy the window before the page
    // has flushed.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                       return static_cast<GtkDesktopWindow*>(self)->closeAfterFlush();
                     }),
                     this);
    // Runs however the window goes, and clears window_ so that callbacks still queued do not use a
    // destroyed widget.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<GtkDesktopWindow*>(self)->window_ = nullptr;
                       if (gtk_main_level() > 0) gtk_main_quit();
                     }),
                     this);

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", (config_.profileDirectory + "/data").c_str(),
        "base-cache-directory", (config_.profileDirectory + "/cache").c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    // The context holds its own reference, so the local one is dropped; the same goes for the
    // context and content manager once the view exists.
    g_object_unref(data);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Only the engine's own pages get the host object (and its token).
    const std::string pattern = config_.origin + "/*";
    const gchar* allowList[] = {pattern.c_str(), nullptr};
    // Top frame only, so a page embedded in a frame does not receive the token; at document start,
    // so the object is there before the page's own scripts look for it.
    WebKitUserScript* script = webkit_user_script_new(
        config_.hostScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    webView_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
    g_object_unref(context);
    g_object_unref(content);
    g_signal_connect(webView_, "decide-policy", G_CALLBACK(&GtkDesktopWindow::decidePolicy), this);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
  }

  // Closing asks the page to send its unsaved edits and waits (at most
  // kFlushWait) until the engine has written them; then the window goes.
  static constexpr guint kFlushWaitMs = 2000;

  // Starts a race between the page's flush and the timer; whichever ends first calls closeNow.
  // closing_ is never reset, so a second click on the close button during the wait starts nothing
  // new.
  gboolean closeAfterFlush() {
    if (closing_) return TRUE;
    closing_ = true;
    flushTimeout_ = g_timeout_add(
        kFlushWaitMs,
        [](gpointer self) -> gboolean {
          auto* window = static_cast<GtkDesktopWindow*>(self);
          // Cleared first, because G_SOURCE_REMOVE already drops this source and closeNow must not
          // remove it again.
          window->flushTimeout_ = 0;
          std::cerr << "[window] the page did not confirm its last edits in time\n";
          window->closeNow();
          return G_SOURCE_REMOVE;
        },
        this);
    // WebKit waits for a returned promise to settle before it calls back. A page without the
    // function answers null, so the window closes without using up the two seconds.
    const char* body = "return window.__veltraFlush ? window.__veltraFlush() : null;";
    webkit_web_view_call_async_javascript_function(
        webView_, body, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer self) {
          GError* error = nullptr;
          if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                  WEBKIT_WEB_VIEW(view), result, &error)) {
            g_object_unref(value);
          }
          if (error) {
            std::cerr << "[window] flushing the page failed: " << error->message << "\n";
            g_error_free(error);
          }
          static_cast<GtkDesktopWindow*>(self)->closeNow();
        },
        this);
    return TRUE;  // the window stays until closeNow
  }

  // A second call does nothing: the timer id is then 0 and window_ is null.
  void closeNow() {
    if (flushTimeout_ != 0) g_source_remove(std::exchange(flushTimeout_, 0));
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  // Keeps the web view on the engine's pages; other links open in the system browser.
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                               WebKitPolicyDecisionType type, gpointer user) {
    auto* self = static_cast<GtkDesktopWindow*>(user);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri != nullptr ? uri : "";
    // FALSE leaves the decision to WebKit. A request for a new window never matches, even for an
    // own address, so it goes to the system browser instead of a second web view.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        (isOwnAddress(target, self->config_.origin) || target == "about:blank")) {
      return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    if (target.starts_with("https://") || target.starts_with("http://") ||
        target.starts_with("mailto:")) {
      GError* error = nullptr;
      if (!gtk_show_uri_on_window(GTK_WINDOW(self->window_), target.c_str(), GDK_CURRENT_TIME,
                                  &error)) {
        std::cerr << "[window] cannot open a link: " << (error ? error->message : "unknown") << "\n";
        if (error) g_error_free(error);
      }
    }
    return TRUE;
  }

  DesktopWindowConfig config_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* webView_ = nullptr;
  bool closing_ = false;
  guint flushTimeout_ = 0;
  // Passed as a function because window_ is still null when this member is made.
  std::unique_ptr<FileDialogs> dialogs_ =
      makeGtkFileDialogs([this] { return window_ ? GTK_WINDOW(window_) : nullptr; });
};

}  // namespace

std::unique_ptr<DesktopWindow> createDesktopWindow(const DesktopWindowConfig& config) {
  // gtk_init_check fails without a display; the caller then serves headless.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_unique<GtkDesktopWindow>(config);
}

}  // namespace veltra

#endif  // VELTRA_DESKTOP_GTK
