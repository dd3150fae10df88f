#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/desktop_notifications.h"
#include "shell/reminder_scanner.h"

namespace veltra {

// {"event":"reminder","title":…,"body":…,"taskId":…,"projectId":…,"tag":…}
std::string reminderEventJson(const ReminderNotice& notice);

// Shows reminders as desktop notifications while the session has a
// notification service, and otherwise sends them to the open pages as
// "reminder" events (a page in a browser shows a browser notification).
class ReminderDelivery final : public ReminderNotifier {
 public:
  using Broadcast = std::function<void(const std::shared_ptr<const std::string>& text)>;

  ReminderDelivery(std::unique_ptr<DesktopNotifications> desktop, Broadcast broadcast)
      : desktop_(std::move(desktop)), broadcast_(std::move(broadcast)) {}

  void show(const ReminderNotice& notice) override;
  bool hasDesktopService() const { return desktop_ != nullptr; }

 private:
  std::unique_ptr<DesktopNotifications> desktop_;
  Broadcast broadcast_;
};

}  // namespace veltra
