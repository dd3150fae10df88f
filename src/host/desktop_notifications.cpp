#include "host/desktop_notifications.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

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

class LibnotifyNotifications final : public DesktopNotifications {
 public:
  LibnotifyNotifications() = default;
  LibnotifyNotifications(const LibnotifyNotifications&) = delete;
  LibnotifyNotifications& operator=(const LibnotifyNotifications&) = delete;
  ~LibnotifyNotifications() override { notify_uninit(); }

  bool show(const std::string& title, const std::string& body) override {
    NotifyNotification* notification =
        notify_notification_new(title.c_str(), body.c_str(), /*icon=*/nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(notification, &error);
    if (error) {
      std::cerr << "[reminders] the notification service refused: " << error->message << "\n";
      g_error_free(error);
    }
    g_object_unref(notification);
    return shown;
  }
};

}  // namespace

std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string& appName) {
  if (!sessionBusPresent() || !notify_init(appName.c_str())) return nullptr;
  // Asking for the server's capabilities reaches the daemon: without one
  // (or without a session bus) the list is empty.
  GList* caps = notify_get_server_caps();
  if (!caps) {
    notify_uninit();
    return nullptr;
  }
  g_list_free_full(caps, g_free);
  return std::make_unique<LibnotifyNotifications>();
}

#else

std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string&) {
  return nullptr;
}

#endif

}  // namespace veltra
