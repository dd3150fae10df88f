/*
 * Checks the small building blocks of the store without a database: id generation, the accent
 * colour hash, task patching, project kind comparison and the toast list. The first four are
 * direct calls that share no state. The toast test hands the store a fake timer source, so its six
 * seconds go by only when the test advances them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/generate_id.h"
#include "core/project_accent_color.h"
#include "core/task_rules.h"
#include "core/toast_store.h"
#include "fake_time.h"

namespace veltra {
namespace {

constexpr std::string_view kAlphabet =
    "useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict";

TEST(GenerateId, HasTheRequestedLengthAndUsesOnlyTheAlphabet) {
  for (const std::size_t length : {std::size_t{21}, std::size_t{32}, std::size_t{1}}) {
    // Length 21 goes through the call without an argument, so the loop also pins the default
    // length.
    const std::string id = length == 21 ? generateId() : generateId(length);
    ASSERT_EQ(id.size(), length);
    for (const char c : id) EXPECT_NE(kAlphabet.find(c), std::string_view::npos) << c;
  }
}

TEST(GenerateId, DrawsDistinctIdsCoveringTheAlphabet) {
  std::set<std::string> ids;
  std::set<char> seen;
  for (int i = 0; i < 500; ++i) {
    const std::string id = generateId();
    ids.insert(id);
    seen.insert(id.begin(), id.end());
  }
  EXPECT_EQ(ids.size(), 500u);
  EXPECT_EQ(seen.size(), 64u);  // 10,500 draws miss a character with negligible odds
}

// A negative hash counts by its magnitude: 309363892 % 7 = 5, while wrapping the remainder -5 into
// range would give 2, the colour of "é".
TEST(ProjectAccentColor, HashesUtf16CodeUnitsIntoThePalette) {
  // h("a") = 97 -> 97 % 7 = 6; h("ab") = 97*31+98 = 3105 -> 4.
  EXPECT_EQ(projectAccentColor("a"), "#0891b2");
  EXPECT_EQ(projectAccentColor("ab"), "#dc2626");
  EXPECT_EQ(projectAccentColor(""), "#7c3aed");
  // Long ids overflow 32 bits and wrap to a negative hash (-309363892).
  EXPECT_EQ(projectAccentColor("proj-ws"), "#db2777");
  EXPECT_EQ(projectAccentColor("daily-2025-01-31"), "#0891b2");
  // "é" is one UTF-16 unit (233); U+1F600 is the surrogate pair D83D DE00.
  EXPECT_EQ(projectAccentColor("\xC3\xA9"), "#059669");
  // Both characters land on index 2: 233 % 7 = 2, and 55357 * 31 + 56832 = 1772899, again 2 modulo
  // 7.
  EXPECT_EQ(projectAccentColor("\xF0\x9F\x98\x80"), "#059669");
}

// The third argument is the current time. It lands in updatedAt in each case, but reaches
// completedAt only on a move into Done; leaving Done clears the field.
TEST(TaskPatch, StampsCompletionOnlyWhenTheStatusChanges) {
  Task done;
  done.status = TaskStatus::Done;
  done.completedAt = 100;

  struct Case {
    const char* name;
    TaskPatch patch;
    TaskStatus status;
    std::optional<Millis> completedAt;
  };
  TaskPatch reopen;
  reopen.status = TaskStatus::InProgress;
  TaskPatch again;
  again.status = TaskStatus::Done;
  TaskPatch priority;
  priority.priority = TaskPriority::High;
  const Case cases[] = {
      {"reopening clears completedAt", reopen, TaskStatus::InProgress, std::nullopt},
      {"done again keeps completedAt", again, TaskStatus::Done, 100},
      {"other fields keep completedAt", priority, TaskStatus::Done, 100},
  };
  for (const auto& c : cases) {
    const Task next = applyTaskPatch(done, c.patch, 500);
    EXPECT_EQ(next.status, c.status) << c.name;
    EXPECT_EQ(next.completedAt, c.completedAt) << c.name;
    EXPECT_EQ(next.updatedAt, 500) << c.name;
  }

  Task open;
  TaskPatch finish;
  finish.status = TaskStatus::Done;
  finish.dueDate = std::optional<Millis>();
  EXPECT_EQ(applyTaskPatch(open, finish, 700).completedAt, 700);
}

TEST(SameProjectKind, MissingKindCountsAsText) {
  Project a, b;
  EXPECT_TRUE(sameProjectKind(a, b));
  b.kind = ProjectKind::Text;
  EXPECT_TRUE(sameProjectKind(a, b));
  b.kind = ProjectKind::Canvas;
  EXPECT_FALSE(sameProjectKind(a, b));
}

TEST(ToastStore, ShowsAMessageOnceAndDismissesAfterSixSeconds) {
  testing::FakeTimerSource timers;
  ToastStore toasts(timers);
  int notifications = 0;
  auto subscription = toasts.subscribe([&](const std::vector<Toast>&) { ++notifications; });

  toasts.show("Disk full");
  timers.advance(3000);
  // The repeat is dropped while its twin is visible: no entry, no notification, no id, and the
  // first toast's six seconds keep running from its own start.
  toasts.show("Disk full");
  toasts.show("Saved", ToastTone::Info);
  ASSERT_EQ(toasts.toasts().size(), 2u);
  EXPECT_EQ(toasts.toasts()[0], (Toast{1, "Disk full", ToastTone::Error, {}}));
  EXPECT_EQ(toasts.toasts()[1], (Toast{2, "Saved", ToastTone::Info, {}}));
  EXPECT_EQ(notifications, 2);

  timers.advance(3000);  // the first is six seconds old
  ASSERT_EQ(toasts.toasts().size(), 1u);
  EXPECT_EQ(toasts.toasts()[0].id, 2);

  toasts.dismiss(2);
  EXPECT_TRUE(toasts.toasts().empty());
  toasts.dismiss(2);  // already gone
  // Two shows, one expiry and one dismissal; the second dismiss of id 2 notifies nobody.
  EXPECT_EQ(notifications, 4);
  // Dismissing by hand has to cancel the toast's timer too.
  EXPECT_EQ(timers.pending(), 0u);

  toasts.show("Disk full");  // may show again once gone
  EXPECT_EQ(toasts.toasts().at(0).id, 3);
}

}  // namespace
}  // namespace veltra
