#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/entities.h"

namespace veltra {

struct StoreState;

// When a reminder falls before the due instant, and the text its notification shows.
struct ReminderOffset {
  std::string_view name;     // "atDue", "1h", "1d"
  Millis lead;               // before the due instant
  std::string_view bodyKey;  // dictionary key of the notification body
};

inline constexpr std::array<ReminderOffset, 3> kReminderOffsets{{
    {"atDue", 0, "notify.fireAtDue"},
    {"1h", 3'600'000, "notify.fire1h"},
    {"1d", 86'400'000, "notify.fire1d"},
}};

inline constexpr Millis kReminderScanIntervalMs = 45'000;
// A reminder missed by more than this (the program was closed, the machine
// slept) is skipped instead of shown late.
inline constexpr Millis kReminderGraceMs = 300'000;
// Handled keys older than this are forgotten when the set is loaded.
inline constexpr Millis kFiredReminderRetentionMs = 604'800'000;

const ReminderOffset* findReminderOffset(std::string_view name);

// The reminder settings as the scanner reads them.
struct ReminderSettings {
  bool enabled = false;
  std::vector<const ReminderOffset*> offsets;  // known names, each once, in settings order
};
ReminderSettings reminderSettingsOf(const WorkspaceSettings& settings);

struct ReminderCandidate {
  std::string taskId;
  std::string projectId;
  const ReminderOffset* offset = nullptr;
  Millis fireAt = 0;   // the due instant minus the offset's lead
  Millis dueDate = 0;  // the task's stored due instant
};

// "taskId|offset|dueDate": a new due date arms the task's reminders afresh.
std::string reminderKey(std::string_view taskId, std::string_view offset, Millis dueDate);
std::string reminderKey(const ReminderCandidate& candidate);

// Candidates of every open task with a due date in the live projects, per
// chosen offset.
std::vector<ReminderCandidate> reminderCandidates(const StoreState& state,
                                                  const ReminderSettings& settings);

// The keys already handled (shown or skipped) on this device.
using FiredReminders = std::set<std::string, std::less<>>;

enum class ReminderAction { Handled, Wait, Fire, Skip };
ReminderAction classifyReminder(const ReminderCandidate& candidate, const FiredReminders& fired,
                                Millis now);

// The fired set from its JSON text: keys whose due instant (after the last
// "|") is a finite number less than the retention before `now`; anything
// unreadable gives an empty set.
FiredReminders parseFiredReminders(std::string_view jsonText, Millis now);
std::string firedRemindersJson(const FiredReminders& fired);

}  // namespace veltra
