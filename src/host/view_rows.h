#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "i18n/localization.h"
#include "views/view_task.h"

namespace veltra {

// Makes the texts of the task views in the interface language: due labels,
// short dates and dictionary texts, against one clock reading, and the
// colours rows are drawn in. Cheap to make per request; lives on the engine
// thread.
class ViewTexts {
 public:
  // `dictionaries` may be null (they failed to load): texts then read as their keys.
  // `colors` is the workspace's colour setting.
  ViewTexts(std::shared_ptr<const Localization> dictionaries, std::string language, std::string zone, Millis now,
            nlohmann::json colors);

  std::string t(std::string_view key, const TextParams& params = {}) const;
  std::string tn(std::string_view key, std::int64_t count, const TextParams& params = {}) const;

  // {text, color, isUrgent} of the task's due date, or null without one.
  nlohmann::json dueLabel(const Task& task) const;
  // A view row: the task's fields, its project's id, name and accent colour,
  // the effective status and priority colours, `context` when known, the due day `dueDay` (YYYY-MM-DD in the zone), the
  // due label `due` and the short creation date `created`.
  nlohmann::json row(const ViewTask& row) const;

  const std::string& language() const { return language_; }
  const std::string& zone() const { return zone_; }
  Millis now() const { return now_; }

 private:
  std::shared_ptr<const Localization> dictionaries_;
  std::string language_;
  std::string zone_;
  Millis now_;
  nlohmann::json colors_;
};

// The dictionaries compiled into the executable, or null (with a log line)
// when they cannot be read.
std::shared_ptr<const Localization> loadEmbeddedDictionaries();

}  // namespace veltra
