/*
 * Passes a reminder to the desktop service first, and broadcasts it to the pages as an event when
 * there is no service or its show call returns false.
 */
#include "host/reminder_delivery.h"

#include <nlohmann/json.hpp>

namespace veltra {

std::string reminderEventJson(const ReminderNotice& notice) {
  // Invalid UTF-8 in a title or body is replaced in the output; by default, dump would throw.
  return nlohmann::ordered_json{{"event", "reminder"},        {"title", notice.title},
                                {"body", notice.body},        {"taskId", notice.taskId},
                                {"projectId", notice.projectId}, {"tag", notice.tag}}
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string openTaskEventJson(const std::string& projectId, const std::string& taskId) {
  return nlohmann::ordered_json{{"event", "openTask"}, {"projectId", projectId}, {"taskId", taskId}}
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ReminderDelivery::show(const ReminderNotice& notice) {
  // A click comes later on another thread, so the handler owns copies and refers to neither the
  // notice nor this object.
  const auto onClick = [openTask = openTask_, projectId = notice.projectId, taskId = notice.taskId] {
    if (openTask) openTask(projectId, taskId);
  };
  if (desktop_ && desktop_->show(notice.title, notice.body, onClick)) return;
  broadcast_(std::make_shared<const std::string>(reminderEventJson(notice)));
}

}  // namespace veltra
