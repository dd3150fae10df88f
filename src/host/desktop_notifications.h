#pragma once

#include <memory>
#include <string>

namespace veltra {

// The freedesktop notification service of the user's session.
class DesktopNotifications {
 public:
  virtual ~DesktopNotifications() = default;
  // Shows a notification; false when the service refused or went away.
  virtual bool show(const std::string& title, const std::string& body) = 0;
};

// The session's notification service, or nullptr when there is none (no
// session bus, no notification daemon, or a build without libnotify).
std::unique_ptr<DesktopNotifications> connectDesktopNotifications(const std::string& appName);

}  // namespace veltra
