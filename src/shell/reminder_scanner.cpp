/*
 * Runs the reminder loop over the store. start() loads the handled keys, subscribes to changes
 * and, if reminders are on, scans; after that a scan comes from the timer or from onChange(). Each
 * scan classifies the candidates, shows those that fire, records those shown or skipped in fired_
 * and arms the next timer. The steps share fired_, which is written to disk after additions so
 * that a restart does not repeat a reminder.
 */
#include "shell/reminder_scanner.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "core/atomic_file.h"
#include "core/project_store.h"

namespace veltra {

FiredReminders FiredReminderFile::load(Millis now) const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parseFiredReminders(text.str(), now);
}

void FiredReminderFile::save(const FiredReminders& fired) const {
  // Only the owner may read or write the file. After a failed write the set in memory still holds
  // back repeats until the program ends.
  if (const auto error = writeFileAtomically(path_, firedRemindersJson(fired), 0600)) {
    std::cerr << "[reminders] could not save the handled reminders: " << *error << "\n";
  }
}

ReminderScanner::ReminderScanner(ProjectStore& store, TimerSource& timers,
                                 ReminderNotifier& notifier, FiredReminderFile firedFile,
                                 Localization texts)
    : store_(store),
      timers_(timers),
      notifier_(notifier),
      firedFile_(std::move(firedFile)),
      texts_(std::move(texts)) {}

void ReminderScanner::start() {
  fired_ = firedFile_.load(store_.clock().nowMs());
  subscription_ = store_.subscribe(
      [this](const StoreState& before, const StoreState& after) { onChange(before, after); });
  restart();
}

void ReminderScanner::onChange(const StoreState& before, const StoreState& after) {
  // Goes before restart(), whose immediate scan would see the moved due dates without their keys
  // and could show those reminders a second time.
  if (before.settings.timezone != after.settings.timezone) carryOverZoneChange(before, after);
  if (before.projects != after.projects ||
      before.settings.notifications != after.settings.notifications) {
    restart();
  }
}

void ReminderScanner::carryOverZoneChange(const StoreState& before, const StoreState& after) {
  if (!before.projects || !after.projects) return;
  std::unordered_map<std::string_view, Millis> previousDue;
  for (const auto& project : *before.projects) {
    for (const auto& task : project->tasks) {
      if (task->dueDate) previousDue.emplace(task->id, *task->dueDate);
    }
  }
  bool added = false;
  for (const auto& project : *after.projects) {
    for (const auto& task : project->tasks) {
      const auto previous = previousDue.find(task->id);
      if (!task->dueDate || previous == previousDue.end() || previous->second == *task->dueDate) {
        continue;
      }
      // Goes through all known offsets, not just the chosen ones, so an offset switched back on
      // later still finds its key. The old key stays in the set beside the new one.
      for (const ReminderOffset& offset : kReminderOffsets) {
        if (fired_.contains(reminderKey(task->id, offset.name, previous->second))) {
          added |= fired_.insert(reminderKey(task->id, offset.name, *task->dueDate)).second;
        }
      }
    }
  }
  if (added) firedFile_.save(fired_);
}

void ReminderScanner::restart() {
  // Cancelling first keeps a single chain of scans running, since scan() arms a new timer each
  // time. With reminders off no timer is left, and only a later change starts the chain again.
  timer_.cancel();
  const ReminderSettings settings = reminderSettingsOf(store_.state().settings);
  if (!settings.enabled || settings.offsets.empty()) return;
  scan();
}

void ReminderScanner::scan() {
  const auto state = store_.snapshot();
  const Millis now = store_.clock().nowMs();
  bool added = false;
  for (const auto& candidate : reminderCandidates(*state, reminderSettingsOf(state->settings))) {
    const ReminderAction action = classifyReminder(candidate, fired_, now);
    if (action == ReminderAction::Fire) notifier_.show(noticeOf(candidate, *state));
    if (action == ReminderAction::Fire || action == ReminderAction::Skip) {
      fired_.insert(reminderKey(candidate));
      added = true;
    }
  }
  if (added) firedFile_.save(fired_);
  // 45 seconds is well under the five-minute grace, so a reminder whose moment falls between two
  // timed scans is still inside the window at the second.
  timer_ = timers_.after(std::chrono::milliseconds(kReminderScanIntervalMs), [this] { scan(); });
}

ReminderNotice ReminderScanner::noticeOf(const ReminderCandidate& candidate,
                                         const StoreState& state) const {
  const std::string& language = state.settings.language;
  std::string title;
  if (const auto project = state.findProject(candidate.projectId)) {
    if (const auto index = project->findTask(candidate.taskId)) title = project->tasks[*index]->text;
  }
  if (title.empty()) title = texts_.t(language, "notify.reminderFallbackTitle");
  return {std::move(title), texts_.t(language, candidate.offset->bodyKey), candidate.taskId,
          candidate.projectId, reminderKey(candidate)};
}

}  // namespace veltra
