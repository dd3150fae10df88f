#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/desktop_notifications.h"
#include "shell/reminder_scanner.h"

namespace veltra {

// {"event":"reminder","title":…,"body":…,"taskId":…,"projectId":…,"tag":…}
std::string reminderEventJson(const ReminderNotice& notice);

// {"event":"openTask","projectId":…,"taskId":…}: the pages go to the task.
std::string openTaskEventJson(const std::string& projectId, const std::string& taskId);

// Shows reminders as desktop notifications while the session has a
// notification service, and otherwise sends them to the open pages as
// "reminder" events (a page in a browser shows a browser notification).
// A click on a desktop notification calls `openTask` on the notification
// service's thread.
class ReminderDelivery final : public ReminderNotifier {
 public:
  using Broadcast = std::function<void(const std::shared_ptr<const std::string>& text)>;
  using OpenTask = std::function<void(const std::string& projectId, const std::string& taskId)>;

  ReminderDelivery(std::unique_ptr<DesktopNotifications> desktop, Broadcast broadcast,
                   OpenTask openTask)
      : desktop_(std::move(desktop)),
        broadcast_(std::move(broadcast)),
        openTask_(std::move(openTask)) {}

  void show(const ReminderNotice& notice) override;
  bool hasDesktopService() const { return desktop_ != nullptr; }

 private:
  std::unique_ptr<DesktopNotifications> desktop_;
  Broadcast broadcast_;
  OpenTask openTask_;
};

}  // namespace veltra
