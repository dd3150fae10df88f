/*
 * Verifies the seven sample projects built for a given time: their order, ages, task records and
 * documents. The builder is called with a fixed time, so dates are compared exactly, as whole days
 * before it. The last test parses the JSON text of each project and walks its node tree to match
 * the document with the task list, which are two separate views of the same tasks and must agree.
 */
#include "core/seed_data.h"

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/document_ops.h"

namespace veltra {
namespace {

using nlohmann::json;

// A fixed clock value in milliseconds, so that no expectation depends on when the tests run.
constexpr Millis kNow = 1'800'000'000'000;
// 24 * 60 * 60 * 1000 milliseconds.
constexpr Millis kDay = 86'400'000;

// Visits every node of a document depth-first.
void walk(const json& node, const std::function<void(const json&)>& visit) {
  // A parent is visited before its children. Nodes without "content", such as text, end the
  // recursion; the check is needed because reading an absent key of a const json object is not
  // allowed.
  visit(node);
  if (node.contains("content")) {
    for (const json& child : node["content"]) walk(child, visit);
  }
}

TEST(SeedProjects, IdsNamesAndAgesInOrder) {
  const std::vector<Project> projects = buildSeedProjects(kNow);
  // The created and updated fields are ages in days, not times. An age of 28 stands for kNow -
  // 2'419'200'000, a product that is computed in Millis because it would not fit a 32-bit int.
  struct Expected {
    const char* id;
    const char* name;
    int created;
    int updated;
    std::size_t tasks;
  };
  const std::vector<Expected> expected = {
      {"proj-ws", "Website Redesign", 28, 2, 4},   {"proj-ma", "Mobile App MVP", 25, 1, 5},
      {"proj-api", "API Integration", 20, 3, 3},   {"proj-dd", "Data Dashboard", 18, 4, 4},
      {"proj-ec", "E-commerce Platform", 15, 1, 5}, {"proj-ci", "CI/CD Pipeline", 12, 2, 4},
      {"proj-ur", "User Research Portal", 8, 1, 3},
  };
  // Stops here on a size mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(projects.size(), expected.size());
  std::size_t taskCount = 0;
  for (std::size_t i = 0; i < projects.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    const Project& project = projects[i];
    EXPECT_EQ(project.id, expected[i].id);
    EXPECT_EQ(project.name, expected[i].name);
    EXPECT_EQ(project.createdAt, kNow - expected[i].created * kDay);
    EXPECT_EQ(project.updatedAt, kNow - expected[i].updated * kDay);
    EXPECT_FALSE(project.kind.has_value());
    EXPECT_FALSE(project.folderId.has_value());
    EXPECT_FALSE(project.textColor.has_value());
    EXPECT_FALSE(project.fillColor.has_value());
    EXPECT_FALSE(project.deletedAt.has_value());
    EXPECT_EQ(project.tasks.size(), expected[i].tasks);
    taskCount += project.tasks.size();
  }
  EXPECT_EQ(taskCount, 28u);
}

TEST(SeedProjects, TaskRecords) {
  const std::vector<Project> projects = buildSeedProjects(kNow);
  const Project& website = projects[0];
  const Task& audit = *website.tasks[0];
  EXPECT_EQ(audit.id, "ws-t1");
  EXPECT_EQ(audit.markId, "ws-m1");
  EXPECT_EQ(audit.text, "Audit current site accessibility");
  EXPECT_EQ(audit.status, TaskStatus::Done);
  EXPECT_EQ(audit.createdAt, kNow - 28 * kDay);
  // A finished seed task counts as completed at the moment it was created.
  EXPECT_EQ(audit.completedAt, audit.createdAt);

  const Task& grid = *website.tasks[2];
  EXPECT_EQ(grid.id, "ws-t3");
  EXPECT_EQ(grid.text, "Build responsive grid system");
  EXPECT_EQ(grid.status, TaskStatus::NotStarted);
  EXPECT_FALSE(grid.completedAt.has_value());
  EXPECT_EQ(grid.createdAt, kNow - 22 * kDay);

  const Task& csv = *projects[3].tasks[1];
  EXPECT_EQ(csv.id, "dd-t2");
  EXPECT_EQ(csv.markId, "dd-m2");
  EXPECT_EQ(csv.text, "Implement CSV/PDF export");
  EXPECT_EQ(csv.status, TaskStatus::Done);

  std::size_t done = 0;
  for (const Project& project : projects) {
    for (const TaskPtr& task : project.tasks) {
      EXPECT_EQ(task->priority, TaskPriority::Medium);
      EXPECT_FALSE(task->dueDate.has_value());
      EXPECT_FALSE(task->updatedAt.has_value());
      // Holds in both directions: a done task has a completion time and a task in another state
      // has none.
      EXPECT_EQ(task->completedAt.has_value(), task->status == TaskStatus::Done);
      done += task->status == TaskStatus::Done ? 1 : 0;
    }
  }
  EXPECT_EQ(done, 7u);
}

TEST(SeedProjects, DocumentsFollowTheSeedStructureAndMarkEveryTaskOnce) {
  for (const Project& project : buildSeedProjects(kNow)) {
    SCOPED_TRACE(project.id);
    const json document = project.content.parse();
    ASSERT_EQ(document["type"], "doc");
    const json& blocks = document["content"];
    // Keeps the fixed positions used below, the first two blocks and the last two, inside the
    // array.
    ASSERT_GE(blocks.size(), 5u);
    EXPECT_EQ(blocks[0]["type"], "heading");
    EXPECT_EQ(blocks[0]["attrs"]["level"], 1);
    EXPECT_EQ(blocks[0]["content"][0]["text"], project.name);
    EXPECT_EQ(blocks[1]["type"], "paragraph");
    std::set<std::string> descriptionMarks;
    for (const json& node : blocks[1]["content"]) {
      // The empty array is the default for unmarked text, which then adds nothing to the set.
      for (const json& mark : node.value("marks", json::array())) descriptionMarks.insert(mark["type"]);
    }
    EXPECT_FALSE(descriptionMarks.empty());
    EXPECT_EQ(blocks.back()["type"], "paragraph");
    EXPECT_EQ(blocks[blocks.size() - 2]["type"], "blockquote");

    int lists = 0;
    int level2 = 0;
    for (const json& block : blocks) {
      // The type is tested first, so "attrs" is read from headings alone; other blocks may not
      // have it.
      level2 += block["type"] == "heading" && block["attrs"]["level"] == 2 ? 1 : 0;
      if (block["type"] != "bulletList" && block["type"] != "orderedList") continue;
      ++lists;
      // One list item per task, in the single list that the count below allows.
      EXPECT_EQ(block["content"].size(), project.tasks.size());
    }
    EXPECT_EQ(lists, 1);
    EXPECT_GE(level2, 1);

    for (const TaskPtr& task : project.tasks) {
      // Counts the text nodes that carry this task's mark. Zero would mean the task is absent from
      // the document, two that it appears twice or that its text is split over several nodes.
      int spans = 0;
      walk(document, [&](const json& node) {
        if (node["type"] != "text" || !node.contains("marks")) return;
        for (const json& mark : node["marks"]) {
          if (!isTaskMarkOf(mark, task->id, task->markId)) continue;
          ++spans;
          // The marked text must be the whole task text, with nothing added or cut off.
          EXPECT_EQ(node["text"], task->text);
        }
      });
      EXPECT_EQ(spans, 1) << task->id;
    }
  }
}

}  // namespace
}  // namespace veltra
