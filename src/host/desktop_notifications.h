#pragma once

#include <functional>
#include <memory>
#include <string>

namespace veltra {

// The freedesktop notification service of the user's session.
class DesktopNotifications {
 public:
  // Called once when the user clicks the notification, on the service's own
  // thread: post the work to wherever it belongs.
  using Activated = std::function<void()>;

  virtual ~DesktopNotifications() = default;
  // Shows a notification; false when the service refused or went away.
  virtual bool show(const std::string& title, const std::string& body, Activated onActivated) = 0;
};

// The session's notification service, or nullptr when there is none (no
// session bus, no notification daemon, or a build without libnotify).
std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string& appName);

}  // namespace veltra
