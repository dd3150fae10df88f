// The live data of task cards, project cards and frames.
#include <gtest/gtest.h>

#include "canvas/canvas_cards.h"
#include "core/project_accent_color.h"
#include "views/view_fixtures.h"

namespace veltra {
namespace {

using nlohmann::json;
using test::makeProject;

// Names the task it labels, so the test sees which task each label came from.
json labelOf(const Task& task) { return {{"text", "due " + task.id}}; }

// One live project with a task in each of three states, one without tasks, and a trashed one whose
// task must not be found.
StoreState workspace() {
  StoreState state;
  auto projects = std::make_shared<ProjectList>();
  // `makeProject` returns a shared project, so it is copied here to let the colours be set before
  // it goes into the list.
  Project colored = *makeProject({"P1", "Plan"}, {{"t1", TaskStatus::Done, TaskPriority::High, Millis{5}},
                                                  {"t2", TaskStatus::InProgress, TaskPriority::Low},
                                                  {"t3"}});
  colored.fillColor = "#123456";
  colored.statusColors = StatusColors{{TaskStatus::InProgress, "#0000ff"}};
  projects->push_back(std::make_shared<const Project>(std::move(colored)));
  projects->push_back(makeProject({"P2", "Empty"}));
  state.projects = projects;
  state.trashedProjects = std::make_shared<ProjectList>(ProjectList{makeProject({"T", "Trashed", {}, {}, 0, Millis{1}}, {{"gone"}})});
  // A null colour means none was chosen: the cards then show the built-in one, such as `#ef4444`
  // for high priority and `#eab308` for medium.
  state.settings.colors = {{"status", {{"not_started", "#aaaaaa"}, {"in_progress", nullptr}, {"done", ""}}},
                           {"priority", {{"low", "#bbbbbb"}, {"medium", nullptr}, {"high", nullptr}}}};
  return state;
}

TEST(CanvasCards, TaskCardsShowTheLiveTaskWithItsColours) {
  CanvasCardsRequest request;
  request.taskIds = {"t1", "t2", "t3", "gone", "nowhere", "moved"};
  const json cards = canvasCards(workspace(), request, labelOf)["tasks"];
  struct Case {
    const char* id;
    json expected;
  };
  const Case cases[] = {
      {"t1", {{"exists", true}, {"text", "t1"}, {"status", "done"}, {"priority", "high"}, {"dueLabel", {{"text", "due t1"}}},
              {"statusColor", "#22c55e"}, {"priorityColor", "#ef4444"}, {"done", true}}},
      // The project's own status colour wins over the workspace's.
      {"t2", {{"exists", true}, {"text", "t2"}, {"status", "in_progress"}, {"priority", "low"}, {"dueLabel", {{"text", "due t2"}}},
              {"statusColor", "#0000ff"}, {"priorityColor", "#bbbbbb"}, {"done", false}}},
      {"t3", {{"exists", true}, {"text", "t3"}, {"status", "not_started"}, {"priority", "medium"}, {"dueLabel", {{"text", "due t3"}}},
              {"statusColor", "#aaaaaa"}, {"priorityColor", "#eab308"}, {"done", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cards[c.id], c.expected) << c.id;
  // A task of a trashed project, or of none, is gone.
  for (const char* id : {"gone", "nowhere"}) EXPECT_EQ(cards[id]["exists"], false) << id;
}

TEST(CanvasCards, ATaskMovedOutOfTheCardsProjectIsGone) {
  CanvasCardsRequest request;
  request.taskIds = {"t1", "t2"};
  // Names the project each card expects its task in. `t2` exists, but in `P1` and not in `P2`, so
  // its card must report it as gone.
  request.taskProjects = {{"t1", "P1"}, {"t2", "P2"}};
  const json cards = canvasCards(workspace(), request, labelOf)["tasks"];
  EXPECT_EQ(cards["t1"]["exists"], true);
  EXPECT_EQ(cards["t2"]["exists"], false);
}

TEST(CanvasCards, ProjectCardsCountTheirTasks) {
  CanvasCardsRequest request;
  request.projectIds = {"P1", "P2", "T", "none"};
  const json cards = canvasCards(workspace(), request, labelOf)["projects"];
  // One done task of three gives 33 percent. The card takes the project's own fill colour; `P2`
  // has none and gets an accent colour derived from its id.
  EXPECT_EQ(cards["P1"], json({{"exists", true}, {"name", "Plan"}, {"color", "#123456"}, {"done", 1}, {"total", 3},
                               {"pct", 33}, {"progressColor", "#ef4444"}}));
  // Zero over zero: no bar to fill, the colour of nothing done.
  EXPECT_EQ(cards["P2"], json({{"exists", true}, {"name", "Empty"}, {"color", projectAccentColor("P2")}, {"done", 0},
                               {"total", 0}, {"pct", 0}, {"progressColor", "#ef4444"}}));
  // A trashed project is reported the same way as an id that was never used.
  EXPECT_EQ(cards["T"]["exists"], false);
  EXPECT_EQ(cards["none"]["exists"], false);
}

TEST(CanvasCards, FramesSumTheirExistingCards) {
  CanvasCardsRequest request;
  // Each frame lists its task ids first and its project ids second. In `tasks`, `gone` belongs to
  // the trashed project and counts neither as done nor in the total, which leaves 1 of 2.
  request.frames = {{"empty", {}},
                    {"tasks", {{"t1", "t2", "gone"}, {}}},
                    {"mixed", {{"t1", "t1"}, {"P1", "T", "P2"}}}};
  const json frames = canvasCards(workspace(), request, labelOf)["frames"];
  EXPECT_EQ(frames["empty"], json({{"done", 0}, {"total", 0}, {"pct", 0}, {"progressColor", "#ef4444"}}));
  // The bar changes colour with progress: 33 percent above still has the colour of zero, while 50
  // and 60 share the next one.
  EXPECT_EQ(frames["tasks"], json({{"done", 1}, {"total", 2}, {"pct", 50}, {"progressColor", "#f97316"}}));
  // Two cards of one done task and the project's 1 of 3: 3 of 5.
  EXPECT_EQ(frames["mixed"], json({{"done", 3}, {"total", 5}, {"pct", 60}, {"progressColor", "#f97316"}}));
}

TEST(CanvasCards, PercentIsRoundedToTheNearestWhole) {
  struct Case {
    std::int64_t done;
    std::int64_t total;
    std::int64_t pct;
  };
  // 0 of 0 must give 0 and not divide by zero. 1 of 200 is exactly 0.5 percent and rounds up to 1,
  // while 1 of 201 falls just below the half and gives 0.
  const Case cases[] = {{0, 0, 0}, {1, 3, 33}, {2, 3, 67}, {1, 200, 1}, {1, 201, 0}, {7, 7, 100}};
  for (const Case& c : cases) EXPECT_EQ(progressPercent(c.done, c.total), c.pct) << c.done << "/" << c.total;
}

}  // namespace
}  // namespace veltra
