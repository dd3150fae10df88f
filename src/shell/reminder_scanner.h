#pragma once

#include <filesystem>
#include <string>

#include "core/clock.h"
#include "core/subscription.h"
#include "i18n/localization.h"
#include "shell/reminder_rules.h"

namespace veltra {

class ProjectStore;
struct StoreState;

// One reminder to show, its texts already in the interface language.
struct ReminderNotice {
  std::string title;  // the task's text, or the fallback title
  std::string body;   // the offset's text
  std::string taskId;
  std::string projectId;
  std::string tag;  // the reminder key
};

// The fired set's file in the data directory.
inline constexpr const char* kFiredRemindersFileName = "fired-reminders.json";

// Shows reminders (a desktop notification, or the open pages).
class ReminderNotifier {
 public:
  virtual ~ReminderNotifier() = default;
  virtual void show(const ReminderNotice& notice) = 0;
};

// The fired set kept in a file of the data directory: it belongs to this
// device, so it is neither synced nor part of backups. A missing or unreadable
// file reads as an empty set; a failing write is logged and ignored.
class FiredReminderFile {
 public:
  explicit FiredReminderFile(std::filesystem::path path) : path_(std::move(path)) {}
  FiredReminders load(Millis now) const;
  void save(const FiredReminders& fired) const;

 private:
  std::filesystem::path path_;
};

// Watches the workspace on the engine thread and shows each reminder that
// falls due once. It scans at once whenever the tasks or the reminder
// settings change, and every 45 seconds while reminders are on with at least
// one offset. A reminder is shown when its moment came at most the grace
// window ago (so a machine waking from sleep or a clock jumping forward shows
// what fell due just before, and skips what is older); shown and skipped keys
// are kept in the fired set, which outlives restarts. When a change of the
// workspace zone moves date-only due dates, the reminders already handled for
// the old instants count as handled for the new ones.
class ReminderScanner {
 public:
  // Everything given must outlive the scanner.
  ReminderScanner(ProjectStore& store, TimerSource& timers, ReminderNotifier& notifier,
                  FiredReminderFile firedFile, Localization texts);
  ReminderScanner(const ReminderScanner&) = delete;
  ReminderScanner& operator=(const ReminderScanner&) = delete;

  // Loads the fired set, starts watching and scans once.
  void start();

 private:
  void onChange(const StoreState& before, const StoreState& after);
  void carryOverZoneChange(const StoreState& before, const StoreState& after);
  void restart();
  void scan();
  ReminderNotice noticeOf(const ReminderCandidate& candidate, const StoreState& state) const;

  ProjectStore& store_;
  TimerSource& timers_;
  ReminderNotifier& notifier_;
  FiredReminderFile firedFile_;
  Localization texts_;
  FiredReminders fired_;
  Subscription subscription_;
  TimerHandle timer_;
};

}  // namespace veltra
