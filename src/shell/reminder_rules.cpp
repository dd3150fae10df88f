/*
 * Decides which task reminders are due, without timers, files or notifications of its own.
 * Settings become a list of offsets, the state and that list become candidates, and
 * classifyReminder() weighs a candidate against the keys already handled and the current time. The
 * key text links the steps: it marks a reminder as handled, and its last part lets
 * parseFiredReminders() drop old entries. The functions keep no state between calls.
 */
#include "shell/reminder_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/store_state.h"

namespace veltra {

// The result points into kReminderOffsets, which lives as long as the program, so it can be stored
// and compared by address.
const ReminderOffset* findReminderOffset(std::string_view name) {
  const auto it = std::find_if(kReminderOffsets.begin(), kReminderOffsets.end(),
                               [name](const ReminderOffset& offset) { return offset.name == name; });
  return it == kReminderOffsets.end() ? nullptr : &*it;
}

ReminderSettings reminderSettingsOf(const WorkspaceSettings& settings) {
  ReminderSettings result;
  const nlohmann::json& record = settings.notifications;
  if (!record.is_object()) return result;
  const auto enabled = record.find("enabled");
  result.enabled = enabled != record.end() && enabled->is_boolean() && enabled->get<bool>();
  const auto offsets = record.find("offsets");
  if (offsets == record.end() || !offsets->is_array()) return result;
  for (const auto& name : *offsets) {
    if (!name.is_string()) continue;
    const ReminderOffset* offset = findReminderOffset(name.get_ref<const std::string&>());
    if (offset && std::find(result.offsets.begin(), result.offsets.end(), offset) ==
                      result.offsets.end()) {
      result.offsets.push_back(offset);
    }
  }
  return result;
}

std::string reminderKey(std::string_view taskId, std::string_view offset, Millis dueDate) {
  std::string key;
  key.reserve(taskId.size() + offset.size() + 24);
  key.append(taskId).append("|").append(offset).append("|").append(std::to_string(dueDate));
  return key;
}

std::string reminderKey(const ReminderCandidate& candidate) {
  return reminderKey(candidate.taskId, candidate.offset->name, candidate.dueDate);
}

std::vector<ReminderCandidate> reminderCandidates(const StoreState& state,
                                                  const ReminderSettings& settings) {
  std::vector<ReminderCandidate> candidates;
  if (!state.projects) return candidates;
  for (const auto& project : *state.projects) {
    for (const auto& task : project->tasks) {
      if (task->status == TaskStatus::Done || !task->dueDate) continue;
      for (const ReminderOffset* offset : settings.offsets) {
        // For a due instant of 100,000,000 and the one-day offset, fireAt is 100,000,000 -
        // 86,400,000 = 13,600,000.
        candidates.push_back({task->id, project->id, offset, *task->dueDate - offset->lead,
                              *task->dueDate});
      }
    }
  }
  return candidates;
}

ReminderAction classifyReminder(const ReminderCandidate& candidate, const FiredReminders& fired,
                                Millis now) {
  // The handled check comes first, or a shown reminder would fire again on each scan within the
  // grace window. With fireAt 1,000,000 the answer is Wait at 999,999, Fire up to 1,300,000 and
  // Skip from 1,300,001.
  if (fired.contains(reminderKey(candidate))) return ReminderAction::Handled;
  if (candidate.fireAt > now) return ReminderAction::Wait;
  return now - candidate.fireAt <= kReminderGraceMs ? ReminderAction::Fire : ReminderAction::Skip;
}

namespace {

// The due instant written after the key's last "|", when it is a number.
std::optional<double> dueOfKey(std::string_view key) {
  // Searched from the end, so bars inside the task id do no harm: "a|b|1h|5000" gives 5000.
  const auto bar = key.rfind('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view digits = key.substr(bar + 1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

FiredReminders parseFiredReminders(std::string_view jsonText, Millis now) {
  FiredReminders fired;
  const auto parsed = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return fired;
  for (const auto& item : parsed) {
    if (!item.is_string()) continue;
    const auto& key = item.get_ref<const std::string&>();
    const auto due = dueOfKey(key);
    // An age of exactly seven days is already too old; a due instant still ahead gives a negative
    // age and stays. Dropping a key does not bring its reminder back, as its moment is by now far
    // beyond the grace window and classifies as Skip.
    if (due && static_cast<double>(now) - *due < static_cast<double>(kFiredReminderRetentionMs)) {
      fired.insert(key);
    }
  }
  return fired;
}

std::string firedRemindersJson(const FiredReminders& fired) {
  return nlohmann::json(fired).dump();
}

}  // namespace veltra
