#include "host/desktop_notifications.h"

#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>

#ifdef VELTRA_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace veltra {

#ifdef VELTRA_LIBNOTIFY

namespace {

// A session bus to reach: its address is given, or it sits at the usual place.
bool sessionBusPresent() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

// A GLib main loop on a thread of its own. libnotify's proxy delivers the
// daemon's signals (a click, a close) to the context it was made in, so every
// libnotify call runs here: the window's GTK loop and `veltra serve` alike
// get clicks, and the engine thread never waits on D-Bus signals.
class GlibThread {
 public:
  GlibThread()
      : context_(g_main_context_new()),
        loop_(g_main_loop_new(context_, FALSE)),
        thread_([this] {
          g_main_context_push_thread_default(context_);
          g_main_loop_run(loop_);
          g_main_context_pop_thread_default(context_);
        }) {}
  GlibThread(const GlibThread&) = delete;
  GlibThread& operator=(const GlibThread&) = delete;
  ~GlibThread() {
    run([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  // Runs `work` on the loop's thread and returns its result.
  template <typename Work>
  auto call(Work work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    run([&task] { task(); });
    return result.get();
  }

 private:
  void run(std::function<void()> work) {
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        // GLib owns the work until its destroy notify takes it back.
        std::make_unique<std::function<void()>>(std::move(work)).release(),
        [](gpointer data) {
          const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
        });
  }

  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
};

class LibnotifyNotifications final : public DesktopNotifications {
 public:
  explicit LibnotifyNotifications(std::unique_ptr<GlibThread> glib) : glib_(std::move(glib)) {}
  LibnotifyNotifications(const LibnotifyNotifications&) = delete;
  LibnotifyNotifications& operator=(const LibnotifyNotifications&) = delete;
  ~LibnotifyNotifications() override {
    glib_->call([] { notify_uninit(); });
  }

  bool show(const std::string& title, const std::string& body, Activated onActivated) override {
    return glib_->call([&] { return showHere(title, body, std::move(onActivated)); });
  }

 private:
  static bool showHere(const std::string& title, const std::string& body, Activated onActivated) {
    NotifyNotification* notification =
        notify_notification_new(title.c_str(), body.c_str(), /*icon=*/nullptr);
    if (onActivated) {
      // "default" is the click on the notification itself.
      notify_notification_add_action(
          notification, "default", "Open",
          [](NotifyNotification*, char*, gpointer data) {
            (*static_cast<Activated*>(data))();
          },
          // The notification owns the callback until it is freed.
          std::make_unique<Activated>(std::move(onActivated)).release(),
          [](gpointer data) { const std::unique_ptr<Activated> owned(static_cast<Activated*>(data)); });
    }
    GError* error = nullptr;
    const bool shown = notify_notification_show(notification, &error);
    if (error) {
      std::cerr << "[reminders] the notification service refused: " << error->message << "\n";
      g_error_free(error);
    }
    if (shown) {
      // The notification lives until the daemon closes it, so that its click
      // still finds the action.
      g_signal_connect(notification, "closed", G_CALLBACK(+[](NotifyNotification* closed, gpointer) {
                         g_object_unref(closed);
                       }),
                       nullptr);
    } else {
      g_object_unref(notification);
    }
    return shown;
  }

  std::unique_ptr<GlibThread> glib_;
};

}  // namespace

std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string& appName) {
  if (!sessionBusPresent()) return nullptr;
  auto glib = std::make_unique<GlibThread>();
  const bool reached = glib->call([&appName] {
    if (!notify_init(appName.c_str())) return false;
    // Asking for the server's capabilities reaches the daemon: without one
    // (or without a session bus) the list is empty.
    GList* caps = notify_get_server_caps();
    if (!caps) {
      notify_uninit();
      return false;
    }
    g_list_free_full(caps, g_free);
    return true;
  });
  if (!reached) return nullptr;
  return std::make_unique<LibnotifyNotifications>(std::move(glib));
}

#else

std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string&) {
  return nullptr;
}

#endif

}  // namespace veltra
