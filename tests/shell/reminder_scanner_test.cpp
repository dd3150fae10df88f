#include "shell/reminder_scanner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/store_harness.h"
#include "test_paths.h"

namespace veltra {
namespace {

using testing::StoreHarness;

constexpr Millis kMinute = 60'000;
constexpr Millis kHour = 60 * kMinute;
// 2026-03-10 23:57:00 UTC and the last millisecond of that day.
constexpr Millis kMarch10At2357 = 1'773'187'020'000;
constexpr Millis kEndOfMarch10Utc = 1'773'187'199'999;

const Localization& reminderTexts() {
  static const Localization::Loaded loaded = Localization::loadFromDirectory(test_paths::kI18nDir);
  if (!loaded) throw std::runtime_error("dictionaries failed to load: " + loaded.error);
  return *loaded.localization;
}

struct Shown {
  Millis at;
  ReminderNotice notice;
};

class RecordingNotifier final : public ReminderNotifier {
 public:
  explicit RecordingNotifier(const Clock& clock) : clock_(clock) {}
  void show(const ReminderNotice& notice) override { shown.push_back({clock_.nowMs(), notice}); }
  std::vector<Shown> shown;

 private:
  const Clock& clock_;
};

ProjectStoreOptions unseededOptions() {
  ProjectStoreOptions options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

// A hydrated store with one project, a scanner watching it, and the notices it showed.
class ReminderScannerTest : public ::testing::Test {
 public:
  ReminderScannerTest() : notifier_(h_.clock()) {
    h_.hydrate();
    projectId_ = h_.store().addProject("Plans");
  }

  void startScanner() {
    scanner_ = std::make_unique<ReminderScanner>(h_.store(), h_.timers(), notifier_,
                                                 FiredReminderFile(firedPath()), reminderTexts());
    scanner_->start();
  }

  // The program closed and started again over the same data directory.
  void restartProgram() {
    scanner_.reset();
    h_.restart();
    h_.hydrate();
    startScanner();
  }

  void enable(std::vector<std::string> offsets) {
    h_.store().setNotificationSettings({{"enabled", true}, {"offsets", std::move(offsets)}});
  }

  void addTask(const std::string& taskId, const std::string& text, Millis due, bool hasTime = true) {
    h_.store().addTask(projectId_, taskId, text, "mark-" + taskId);
    setDue(taskId, due, hasTime);
  }

  void setDue(const std::string& taskId, Millis due, bool hasTime = true) {
    TaskPatch patch;
    patch.dueDate = std::optional<Millis>(due);
    patch.dueHasTime = hasTime;
    h_.store().updateTaskDetails(projectId_, taskId, patch);
  }

  Millis dueOf(const std::string& taskId) {
    const auto project = h_.state().findProject(projectId_);
    return project->tasks.at(*project->findTask(taskId))->dueDate.value();
  }

  std::filesystem::path firedPath() const {
    return h_.databasePath().parent_path() / kFiredRemindersFileName;
  }

  const std::vector<Shown>& shown() const { return notifier_.shown; }

  StoreHarness h_{unseededOptions()};
  RecordingNotifier notifier_;
  std::unique_ptr<ReminderScanner> scanner_;
  std::string projectId_;
};

TEST_F(ReminderScannerTest, AnHourAheadFiresOnceAtItsMinuteAndNeverAgainAlsoAfterARestart) {
  const Millis start = h_.clock().nowMs();
  enable({"1h"});
  addTask("t1", "Send the report", start + 61 * kMinute);
  startScanner();

  h_.advance(2 * kHour, 1000);
  ASSERT_EQ(shown().size(), 1u);
  const Millis fireAt = start + kMinute;
  EXPECT_GE(shown()[0].at, fireAt);
  EXPECT_LT(shown()[0].at, fireAt + 45'000);
  EXPECT_EQ(shown()[0].notice.title, "Send the report");
  EXPECT_EQ(shown()[0].notice.body, "Due in an hour");
  EXPECT_EQ(shown()[0].notice.taskId, "t1");
  EXPECT_EQ(shown()[0].notice.projectId, projectId_);
  EXPECT_EQ(shown()[0].notice.tag, "t1|1h|" + std::to_string(start + 61 * kMinute));

  h_.clock().set(fireAt + kMinute);  // restarted inside the grace window
  restartProgram();
  h_.advance(kHour, 1000);
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(ReminderScannerTest, ANewDueDateArmsTheRemindersAfresh) {
  const Millis start = h_.clock().nowMs();
  enable({"atDue"});
  addTask("t1", "", start + 10 * kMinute);
  startScanner();
  h_.advance(11 * kMinute, 1000);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].notice.title, "Task reminder");
  EXPECT_EQ(shown()[0].notice.body, "Due now");

  const Millis later = h_.clock().nowMs() + 20 * kMinute;
  setDue("t1", later);
  h_.advance(19 * kMinute, 1000);
  EXPECT_EQ(shown().size(), 1u);
  h_.advance(2 * kMinute, 1000);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[1].notice.tag, "t1|atDue|" + std::to_string(later));
  EXPECT_GE(shown()[1].at, later);
}

// The machine sleeps across the due moment; the first scan after waking comes
// `lateness` after it.
TEST_F(ReminderScannerTest, WakingFromSleepFiresOnlyInsideTheGraceWindow) {
  struct Case {
    Millis lateness;
    std::size_t fires;
  };
  const Case cases[] = {
      {0, 1}, {4 * kMinute, 1}, {300'000, 1}, {300'001, 0}, {3 * kHour, 0},
  };
  enable({"atDue"});
  startScanner();
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("lateness " + std::to_string(c.lateness));
    const std::size_t before = shown().size();
    const std::string taskId = "sleep-" + std::to_string(++index);
    const Millis due = h_.clock().nowMs() + 10 * kMinute;
    h_.advance(45'000, 45'000);  // the scan timer is due one interval from here
    addTask(taskId, "Wake up", due);
    h_.advance(45'000, 45'000);
    // Asleep: the clock moves, the timer does not run until the machine wakes.
    h_.clock().set(due + c.lateness - 45'000);
    h_.advance(45'000, 45'000);
    h_.advance(kHour, 1000);
    EXPECT_EQ(shown().size() - before, c.fires);
  }
}

TEST_F(ReminderScannerTest, AClockTurnedBackDoesNotFireAgain) {
  const Millis start = h_.clock().nowMs();
  enable({"atDue", "1h"});
  addTask("t1", "Call back", start + 2 * kHour);
  startScanner();
  h_.advance(2 * kHour + kMinute, 1000);
  ASSERT_EQ(shown().size(), 2u);
  h_.clock().set(start + 30 * kMinute);
  h_.advance(3 * kHour, 1000);
  EXPECT_EQ(shown().size(), 2u);
}

// A date-only task fired at the end of its day in UTC; moving the workspace to
// another zone moves its due instant, which must not fire it a second time.
TEST_F(ReminderScannerTest, AZoneChangeDoesNotFireAnythingTwice) {
  for (const std::string zone : {"America/New_York", "Asia/Tokyo", "Europe/Moscow"}) {
    SCOPED_TRACE(zone);
    h_.store().setTimezone("UTC");
    h_.clock().set(kMarch10At2357);
    const std::string taskId = "zone-" + zone;
    enable({"atDue"});
    addTask(taskId, "Pay rent", kEndOfMarch10Utc, /*hasTime=*/false);
    ASSERT_EQ(dueOf(taskId), kEndOfMarch10Utc);
    if (!scanner_) startScanner();
    const std::size_t before = shown().size();
    h_.advance(4 * kMinute, 1000);
    ASSERT_EQ(shown().size() - before, 1u);

    h_.store().setTimezone(zone);
    ASSERT_NE(dueOf(taskId), kEndOfMarch10Utc);
    h_.advance(6 * kHour, 15'000);
    EXPECT_EQ(shown().size() - before, 1u);
    TaskPatch done;
    done.status = TaskStatus::Done;
    h_.store().updateTaskDetails(projectId_, taskId, done);
  }
}

TEST_F(ReminderScannerTest, NothingFiresForDoneTasksTrashedProjectsOrSwitchedOffReminders) {
  struct Case {
    const char* name;
    std::function<void(ReminderScannerTest&)> arrange;
  };
  const Case cases[] = {
      {"done task",
       [](ReminderScannerTest& t) {
         TaskPatch done;
         done.status = TaskStatus::Done;
         t.h_.store().updateTaskDetails(t.projectId_, "t1-" + t.projectId_, done);
       }},
      {"project in the trash", [](ReminderScannerTest& t) { t.h_.store().deleteProject(t.projectId_); }},
      {"reminders off",
       [](ReminderScannerTest& t) { t.h_.store().setNotificationSettings({{"enabled", false}}); }},
      {"no offset chosen",
       [](ReminderScannerTest& t) {
         t.h_.store().setNotificationSettings({{"offsets", nlohmann::json::array()}});
       }},
      {"unknown offsets only",
       [](ReminderScannerTest& t) { t.h_.store().setNotificationSettings({{"offsets", {"2h"}}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scanner_.reset();
    projectId_ = h_.store().addProject(c.name);
    enable({"atDue", "1h", "1d"});
    addTask("t1-" + projectId_, "Never", h_.clock().nowMs() + 10 * kMinute);
    c.arrange(*this);
    startScanner();
    h_.advance(2 * kHour, 15'000);
    EXPECT_TRUE(shown().empty());
  }
}

TEST_F(ReminderScannerTest, TextsFollowTheInterfaceLanguage) {
  h_.store().setLanguage("ru");
  enable({"1d"});
  addTask("t1", "", h_.clock().nowMs() + 24 * kHour + kMinute);
  startScanner();
  h_.advance(2 * kMinute, 1000);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].notice.title, reminderTexts().t("ru", "notify.reminderFallbackTitle"));
  EXPECT_EQ(shown()[0].notice.body, reminderTexts().t("ru", "notify.fire1d"));
  EXPECT_NE(shown()[0].notice.body, "Due tomorrow");
}

}  // namespace
}  // namespace veltra
