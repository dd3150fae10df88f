#include "shell/reminder_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace veltra {
namespace {

constexpr Millis kNow = 1'800'000'000'000;
constexpr Millis kDay = 86'400'000;

TEST(ReminderRules, ClassifiesByFiredSetDueMomentAndGraceWindow) {
  struct Case {
    Millis fireAt;
    bool fired;
    ReminderAction expected;
  };
  const Case cases[] = {
      {kNow + 1, false, ReminderAction::Wait},
      {kNow, false, ReminderAction::Fire},
      {kNow - kReminderGraceMs, false, ReminderAction::Fire},
      {kNow - kReminderGraceMs - 1, false, ReminderAction::Skip},
      {kNow - kReminderGraceMs - 1, true, ReminderAction::Handled},
      {kNow, true, ReminderAction::Handled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(kNow - c.fireAt) + (c.fired ? " fired" : ""));
    const ReminderCandidate candidate{"t1", "p1", findReminderOffset("1h"), c.fireAt,
                                      c.fireAt + 3'600'000};
    FiredReminders fired;
    if (c.fired) fired.insert(reminderKey(candidate));
    EXPECT_EQ(classifyReminder(candidate, fired, kNow), c.expected);
  }
}

TEST(ReminderRules, KeysJoinTaskOffsetAndDueInstant) {
  EXPECT_EQ(reminderKey("t1", "atDue", 1'773'187'199'999), "t1|atDue|1773187199999");
  EXPECT_EQ(reminderKey("a|b", "1d", -5), "a|b|1d|-5");
}

TEST(ReminderRules, LoadingTheFiredSetKeepsTheLastWeekOfReadableKeys) {
  const std::string recent = reminderKey("a", "1h", kNow - kDay);
  const std::string future = reminderKey("b", "1d", kNow + kDay);
  const std::string edge = reminderKey("c", "atDue", kNow - kFiredReminderRetentionMs);
  const std::string inside = reminderKey("a|b", "atDue", kNow - kFiredReminderRetentionMs + 1);
  const std::string array = nlohmann::json({recent, future, edge, inside, "no-bar", "x|1h|soon",
                                            "x|1h|12abc", 17, nullptr})
                                .dump();
  EXPECT_EQ(parseFiredReminders(array, kNow), (FiredReminders{recent, future, inside}));
  for (const char* unreadable : {"", "{\"a\":1}", "[\"unterminated", "\"t|1h|5\"", "null"}) {
    SCOPED_TRACE(unreadable);
    EXPECT_TRUE(parseFiredReminders(unreadable, kNow).empty());
  }
  const FiredReminders kept{recent, future};
  EXPECT_EQ(parseFiredReminders(firedRemindersJson(kept), kNow), kept);
}

TEST(ReminderRules, SettingsKeepKnownOffsetsOnceInTheirOrder) {
  WorkspaceSettings settings;
  settings.notifications = {{"enabled", true}, {"offsets", {"1d", "bogus", "atDue", "1d", 3}}};
  const ReminderSettings read = reminderSettingsOf(settings);
  EXPECT_TRUE(read.enabled);
  ASSERT_EQ(read.offsets.size(), 2u);
  EXPECT_EQ(read.offsets[0]->name, "1d");
  EXPECT_EQ(read.offsets[1]->name, "atDue");
  settings.notifications = {{"enabled", "yes"}};
  EXPECT_FALSE(reminderSettingsOf(settings).enabled);
  EXPECT_TRUE(reminderSettingsOf(settings).offsets.empty());
}

}  // namespace
}  // namespace veltra
