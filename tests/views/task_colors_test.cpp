// The colours tasks are drawn in: the project's own status colour, the
// workspace's, the built-in one.
#include <gtest/gtest.h>

#include "views/task_colors.h"

namespace veltra {
namespace {

// Each level is tried in turn, and an empty, null or missing colour passes to the next. In
// progress is empty in both the project and the workspace, so it ends at the built-in #3b82f6.
// Done is missing from the project and null in the workspace, so it ends at #22c55e.
TEST(TaskColors, StatusColourFallsBackFromProjectToWorkspaceToBuiltIn) {
  const nlohmann::json workspace = {{"status", {{"not_started", "#111111"}, {"in_progress", ""}, {"done", nullptr}}}};
  const StatusColors project{{TaskStatus::NotStarted, "#222222"}, {TaskStatus::InProgress, ""}};
  struct Case {
    const char* what;
    nlohmann::json colors;
    std::optional<StatusColors> projectColors;
    TaskStatus status;
    const char* expected;
  };
  const Case cases[] = {
      {"the project's own", workspace, project, TaskStatus::NotStarted, "#222222"},
      {"the workspace's without a project colour", workspace, std::nullopt, TaskStatus::NotStarted, "#111111"},
      {"empty colours count as unset", workspace, project, TaskStatus::InProgress, "#3b82f6"},
      {"null in the workspace", workspace, project, TaskStatus::Done, "#22c55e"},
      {"settings that are not an object", nlohmann::json("red"), std::nullopt, TaskStatus::NotStarted, "#64748b"},
  };
  for (const Case& c : cases) EXPECT_EQ(effectiveStatusColor(c.colors, c.projectColors, c.status), c.expected) << c.what;
}

// There is no project level for priorities. A value that is not text, such as the 5 for high,
// counts as unset, just like an empty one.
TEST(TaskColors, PriorityColourIsTheWorkspacesElseBuiltIn) {
  const nlohmann::json colors = {{"priority", {{"low", "#abcdef"}, {"medium", ""}, {"high", 5}}}};
  EXPECT_EQ(effectivePriorityColor(colors, TaskPriority::Low), "#abcdef");
  EXPECT_EQ(effectivePriorityColor(colors, TaskPriority::Medium), "#eab308");
  EXPECT_EQ(effectivePriorityColor(colors, TaskPriority::High), "#ef4444");
  EXPECT_EQ(effectivePriorityColor(nullptr, TaskPriority::Low), "#22c55e");
}

// The overdue colour sits directly in the settings, not in a nested object like the status and
// priority colours.
TEST(TaskColors, OverdueColourIsTheWorkspacesElseRed) {
  EXPECT_EQ(effectiveOverdueColor({{"overdue", "#123456"}}), "#123456");
  EXPECT_EQ(effectiveOverdueColor({{"overdue", ""}}), "#ef4444");
  EXPECT_EQ(effectiveOverdueColor({{"overdue", nullptr}}), "#ef4444");
  EXPECT_EQ(effectiveOverdueColor(nullptr), "#ef4444");
}

}  // namespace
}  // namespace veltra
