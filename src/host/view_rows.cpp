/*
 * Builds the JSON rows and texts of the task views for one language, time zone and clock reading.
 * row() joins a task's fields with those of its project and calls dueLabel for the due text.
 * loadEmbeddedDictionaries returns null when the built-in texts cannot be read, a case in which t
 * and tn answer with the key itself.
 */
#include "host/view_rows.h"

#include <iostream>

#include "core/calendar.h"
#include "core/project_accent_color.h"
#include "host/embedded_dictionaries.h"
#include "views/due_labels.h"
#include "views/task_colors.h"

namespace veltra {

ViewTexts::ViewTexts(std::shared_ptr<const Localization> dictionaries, std::string language, std::string zone,
                     Millis now, nlohmann::json colors)
    : dictionaries_(std::move(dictionaries)),
      language_(std::move(language)),
      zone_(std::move(zone)),
      now_(now),
      colors_(std::move(colors)) {}

std::string ViewTexts::t(std::string_view key, const TextParams& params) const {
  return dictionaries_ ? dictionaries_->t(language_, key, params) : std::string(key);
}

std::string ViewTexts::tn(std::string_view key, std::int64_t count, const TextParams& params) const {
  return dictionaries_ ? dictionaries_->tn(language_, key, count, params) : std::string(key);
}

nlohmann::json ViewTexts::dueLabel(const Task& task) const {
  if (!task.dueDate) return nullptr;
  // Uses the stored clock reading, so rows made by one object agree on what "now" is even if
  // making them takes a while.
  const DueLabel label = relativeDueLabel(*task.dueDate, task.status == TaskStatus::Done, now_);
  std::string text;
  // The label asks either for a plain calendar date or for a dictionary text. In the second case
  // its numbers become text parameters, 3 turning into "3".
  if (label.shortDate) {
    text = formatShortDate(*task.dueDate, zone_, language_);
  } else {
    TextParams params;
    for (const auto& [name, number] : label.numbers) params.emplace(name, std::to_string(number));
    text = t(label.key, params);
  }
  return {{"text", std::move(text)}, {"color", label.color}, {"isUrgent", label.isUrgent}};
}

nlohmann::json ViewTexts::row(const ViewTask& row) const {
  const Task& task = row.get();
  // Missing dates are written as null, so these keys are present in each row. The status colour
  // also depends on the project's own colours, the priority colour only on the workspace's. dueDay
  // is worked out in the view's zone because one instant can fall on two dates: 23:30 UTC on 1 May
  // is already 2 May at UTC+3.
  nlohmann::json json = {
      {"id", task.id},
      {"projectId", row.projectId()},
      {"projectName", row.projectName()},
      {"accent", projectAccentColor(row.projectId())},
      {"text", task.text},
      {"status", std::string(toString(task.status))},
      {"priority", std::string(toString(task.priority))},
      {"statusColor", effectiveStatusColor(colors_, row.project->statusColors, task.status)},
      {"priorityColor", effectivePriorityColor(colors_, task.priority)},
      {"dueDate", task.dueDate ? nlohmann::json(*task.dueDate) : nlohmann::json(nullptr)},
      {"dueHasTime", task.hasExactTime()},
      {"dueDay", task.dueDate ? nlohmann::json(isoDateInZone(*task.dueDate, zone_)) : nlohmann::json(nullptr)},
      {"createdAt", task.createdAt},
      {"completedAt", task.completedAt ? nlohmann::json(*task.completedAt) : nlohmann::json(nullptr)},
      {"due", dueLabel(task)},
      {"created", formatShortDate(task.createdAt, zone_, language_)},
  };
  // Unlike the dates, an unknown context leaves its key out.
  if (row.context) json["context"] = *row.context;
  return json;
}

std::shared_ptr<const Localization> loadEmbeddedDictionaries() {
  Localization::Loaded loaded = Localization::fromTexts(embeddedEnglishDictionary(), embeddedRussianDictionary());
  if (!loaded) {
    std::cerr << "[i18n] the built-in dictionaries cannot be read: " << loaded.error << '\n';
    return nullptr;
  }
  return std::make_shared<const Localization>(std::move(*loaded.localization));
}

}  // namespace veltra
