// The view queries over the channel: All Tasks in its modes with windows and
// made labels, the dashboard, decomposition and the trash with its texts.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/civil_date.h"
#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;

constexpr Millis kNow = 1'700'000'000'000;  // the harness's clock: 2023-11-14T22:13:20Z
constexpr Millis kHour = 3'600'000;
constexpr Millis kDay = 24 * kHour;

// Fixture for the view queries. ok and refusal carry each op through the same channel, and every
// test starts without projects, so the row lists and counts it expects cover just the tasks it
// adds itself.
class ViewOpsTest : public OpClientTest {
 protected:
  ViewOpsTest() {
    // Start from an empty workspace in a known zone and language.
    const json snapshot = ok("query.snapshot", json::object());
    // The loop walks a snapshot taken beforehand, so the deletions don't change the list being
    // iterated.
    for (const json& project : snapshot["projects"]) {
      ok("deleteProject", {{"projectId", project["id"]}});
    }
    // Deleted projects land in the trash, so this has to follow the loop; otherwise the trash test
    // would find them among its own rows.
    ok("emptyTrash", json::object());
    // Day columns, date texts and due labels are compared literally below, so both the zone and
    // the language are pinned.
    ok("setTimezone", {{"timezone", "UTC"}});
    ok("setLanguage", {{"language", "en"}});
  }

  // Returns the new project's id. A project is created at the root, and a non-null folderId moves
  // it with a second op.
  std::string project(const std::string& name, const json& folderId = nullptr) {
    const std::string id = ok("addProject", {{"name", name}});
    if (!folderId.is_null()) ok("moveProjectToFolder", {{"projectId", id}, {"folderId", folderId}});
    return id;
  }
  // The id is chosen by the caller and also makes the text, so "closed" becomes "Task closed",
  // which the search tests rely on. Details such as status, priority and due date go through a
  // separate update, which is skipped when the patch is empty.
  void task(const std::string& projectId, const std::string& id, const json& patch = json::object()) {
    ok("addTask", {{"projectId", projectId}, {"taskId", id}, {"text", "Task " + id}, {"markId", "m-" + id}});
    if (!patch.empty()) ok("updateTaskDetails", {{"projectId", projectId}, {"taskId", id}, {"patch", patch}});
  }
  json allTasks(json args) { return ok("query.allTasks", std::move(args)); }

  // Keeps the order of the rows, so comparing with an Ids literal checks the sorting as well as
  // the membership.
  static std::vector<std::string> ids(const json& rows) {
    std::vector<std::string> out;
    for (const json& row : rows) out.push_back(row["id"]);
    return out;
  }
};

using Ids = std::vector<std::string>;

TEST_F(ViewOpsTest, ListRowsComeSortedInWindowsWithTheirLabelsMade) {
  // Four tasks, of which the done one is hidden by the default filters: total stays 4 while shown
  // is 3. The dated rows come first by due date and the undated one last.
  const std::string work = project("Work");
  task(work, "soon", {{"dueDate", kNow + 2 * kHour + 5 * 60'000}, {"priority", "high"}});
  task(work, "later", {{"dueDate", kNow + 3 * kDay}});
  task(work, "undated", {{"priority", "low"}});
  task(work, "finished", {{"status", "done"}});

  const json all = allTasks({{"mode", "default"}});
  EXPECT_EQ(all["total"], 4);
  EXPECT_EQ(all["shown"], 3);
  EXPECT_TRUE(all["filtersDefault"]);
  EXPECT_EQ(ids(all["rows"]), (Ids{"soon", "later", "undated"}));
  const json& first = all["rows"][0];
  EXPECT_EQ(first["projectName"], "Work");
  // The offset given above is 2 h plus 5 × 60,000 ms, which the engine words as "2h 5m". The page
  // gets the finished text and does no date arithmetic for it.
  EXPECT_EQ(first["due"]["text"], "Due in 2h 5m");
  EXPECT_EQ(first["due"]["isUrgent"], true);
  EXPECT_EQ(all["rows"][1]["due"]["text"], "Due in 3d 0h");
  EXPECT_TRUE(all["rows"][2]["due"].is_null());
  EXPECT_EQ(first["created"], formatShortDate(kNow, "UTC", "en"));
  EXPECT_EQ(first["accent"].get<std::string>().front(), '#');

  // Offset 1 with limit 1 cuts the second of the three rows. shown still counts the whole filtered
  // list, so a caller can size its scroll area from any window.
  const json window = allTasks({{"mode", "compact"}, {"offset", 1}, {"limit", 1}});
  EXPECT_EQ(window["shown"], 3);
  EXPECT_EQ(window["offset"], 1);
  EXPECT_EQ(ids(window["rows"]), (Ids{"later"}));

  // The labels follow the workspace language at the time of the query, so the same row reads in
  // Russian right after the switch.
  ok("setLanguage", {{"language", "ru"}});
  EXPECT_EQ(allTasks({{"limit", 1}})["rows"][0]["due"]["text"], "Через 2 ч 5 мин");
}

TEST_F(ViewOpsTest, ACompletedTaskStaysWhileDepartingAndSearchFindsDoneTasks) {
  const std::string work = project("Work");
  task(work, "open");
  task(work, "closed", {{"status", "done"}});
  EXPECT_EQ(ids(allTasks({})["rows"]), (Ids{"open"}));
  // A task named in departing stays in the list although its done status would hide it, so shown
  // rises from 1 to 2.
  EXPECT_EQ(allTasks({{"departing", {"closed"}}})["shown"], 2);
  // The query is trimmed and matched without regard to case, so " CLOSED " finds "Task closed". It
  // also reaches a done task without the status filter asking for done ones.
  const json found = allTasks({{"filters", {{"searchQuery", " CLOSED "}}}});
  EXPECT_EQ(ids(found["rows"]), (Ids{"closed"}));
  EXPECT_FALSE(found["filtersDefault"]);
  // "__none__" selects no project at all: nothing is shown, while total still counts both tasks
  // because it ignores the filters.
  const json none = allTasks({{"filters", {{"projectFilter", {"__none__"}}}}});
  EXPECT_EQ(none["shown"], 0);
  EXPECT_EQ(none["total"], 2);
}

TEST_F(ViewOpsTest, BoardTimelineBucketsFocusAndTableEachGetTheirShape) {
  // One overdue task in progress, one due tomorrow and one done task with a past date. The modes
  // below disagree on where the done one belongs, which is what tells them apart.
  const std::string work = project("Work");
  task(work, "a", {{"status", "in_progress"}, {"dueDate", kNow - kDay}});
  task(work, "b", {{"dueDate", kNow + kDay}});
  task(work, "c", {{"status", "done"}, {"dueDate", kNow - kDay}});
  const json showDone = {{"statusFilter", {{"done", true}}}};

  // droppedOnDone maps a done task to the column it should still be drawn in. Here c appears under
  // not_started, so the done column counts 0 although showDone lets c through.
  const json board = allTasks({{"mode", "kanban"}, {"filters", showDone}, {"droppedOnDone", {{"c", "not_started"}}}});
  ASSERT_EQ(board["columns"].size(), 3u);
  EXPECT_EQ(board["columns"][0]["status"], "not_started");
  EXPECT_EQ(ids(board["columns"][0]["rows"]), (Ids{"c", "b"}));
  EXPECT_EQ(board["columns"][1]["count"], 1);
  EXPECT_EQ(board["columns"][2]["count"], 0);

  // Column 0 holds undated tasks and column 1 overdue ones; the days start at column 2 with today,
  // counted from openedAt. Task b, due 24 hours later, therefore falls in column 3, Nov 15.
  const json timeline = allTasks({{"mode", "timeline"}, {"filters", showDone}, {"openedAt", kNow}});
  ASSERT_EQ(timeline["columns"].size(), 9u);
  EXPECT_EQ(timeline["columns"][0]["id"], "col-nodate");
  EXPECT_EQ(ids(timeline["columns"][1]["rows"]), (Ids{"a"}));  // the done one leaves Overdue
  EXPECT_EQ(timeline["columns"][1]["title"], "1 task");
  EXPECT_EQ(timeline["columns"][2]["id"], "col-day-2023-11-14");
  EXPECT_EQ(timeline["columns"][2]["isToday"], true);
  EXPECT_EQ(timeline["columns"][3]["dayLabel"], "Nov 15");
  EXPECT_EQ(ids(timeline["columns"][3]["rows"]), (Ids{"b"}));
  // c passes the filters but has no place on the timeline, so filtered is 3 and shown is 2.
  EXPECT_EQ(timeline["shown"], 2);
  EXPECT_EQ(timeline["filtered"], 3);

  // Unlike the timeline, the buckets keep the done task under Overdue. Just two buckets come back,
  // so those without tasks are left out.
  const json buckets = allTasks({{"mode", "dueBuckets"}, {"filters", showDone}, {"openedAt", kNow}});
  ASSERT_EQ(buckets["buckets"].size(), 2u);
  EXPECT_EQ(buckets["buckets"][0]["title"], "Overdue");
  EXPECT_EQ(ids(buckets["buckets"][0]["rows"]), (Ids{"a", "c"}));
  EXPECT_EQ(buckets["buckets"][1]["key"], "tomorrow");

  // Without showDone there are two tasks, a and b. Position 7 is past the end and is clamped to
  // the last index, 1, and the reply carries the single task at that position.
  const json focus = allTasks({{"mode", "focus"}, {"position", 7}});
  EXPECT_EQ(focus["position"], 1);
  EXPECT_EQ(focus["shown"], 2);
  EXPECT_EQ(ids(focus["rows"]), (Ids{"b"}));

  // Ascending status puts done first, then in_progress, then not_started, which differs from the
  // order of the board's columns.
  const json table = allTasks({{"mode", "table"}, {"filters", showDone}, {"tableSort", {{"field", "status"}, {"direction", "asc"}}}});
  EXPECT_EQ(ids(table["rows"]), (Ids{"c", "a", "b"}));
}

TEST_F(ViewOpsTest, AWindowIsASliceOfTheFullListAndEveryEditIsSeenAtOnce) {
  const std::string beta = project("Beta");
  const std::string alpha = project("Alpha");
  // The due dates run from day 1 to day 4 for Beta, and a1 is due on day 5. By date a1 would come
  // last, by project name it comes first, so the expected list proves that the project sort was
  // applied.
  for (int day = 1; day <= 4; ++day) task(beta, "b" + std::to_string(day), {{"dueDate", kNow + day * kDay}});
  task(alpha, "a1", {{"dueDate", kNow + 5 * kDay}});
  const json byProject = {{"sort", {{"field", "project"}, {"direction", "asc"}}}};
  const Ids full = ids(allTasks({{"filters", byProject}})["rows"]);
  EXPECT_EQ(full, (Ids{"a1", "b1", "b2", "b3", "b4"}));
  // This window covers indexes 1 and 2 of the full list and is repeated unchanged after each edit,
  // so a list kept from an earlier query would show up as a wrong slice.
  const json window = {{"filters", byProject}, {"offset", 1}, {"limit", 2}};
  EXPECT_EQ(ids(allTasks(window)["rows"]), (Ids{"b1", "b2"}));

  // Each edit, then the same window as before it.
  ok("toggleTask", {{"projectId", beta}, {"taskId", "b1"}});
  // With b1 done and hidden the list is a1, b2, b3, b4, so indexes 1 and 2 now hold b2 and b3.
  EXPECT_EQ(ids(allTasks(window)["rows"]), (Ids{"b2", "b3"}));
  ok("renameProject", {{"projectId", alpha}, {"name", "Zulu"}});
  const json renamed = allTasks(window);
  // The rename moves a1 behind Beta's tasks: b2, b3, b4, a1. The window then holds b3 and b4, and
  // the length is still 4.
  EXPECT_EQ(ids(renamed["rows"]), (Ids{"b3", "b4"}));
  EXPECT_EQ(renamed["shown"], 4);
  ok("updateTaskDetails", {{"projectId", beta}, {"taskId", "b4"}, {"patch", {{"text", "Call the printer"}}}});
  EXPECT_EQ(allTasks(window)["rows"][1]["text"], "Call the printer");
  const json search = {{"filters", {{"searchQuery", "printer"}}}};
  EXPECT_EQ(ids(allTasks(search)["rows"]), (Ids{"b4"}));
  // The same search must pick up the second match as soon as its text changes. "Printer" matches
  // "printer", and without the project sort b4, due a day earlier, comes before a1.
  ok("updateTaskDetails", {{"projectId", alpha}, {"taskId", "a1"}, {"patch", {{"text", "Printer ink"}}}});
  EXPECT_EQ(ids(allTasks(search)["rows"]), (Ids{"b4", "a1"}));
}

TEST_F(ViewOpsTest, BadViewStateIsRefusedWithAClearMessage) {
  // Every refusal names the argument at fault, and the nested ones also name the key or the values
  // they need. The wording is compared in full, so changing a message in the engine means changing
  // it here.
  EXPECT_EQ(refusal("query.allTasks", {{"filters", {{"statusFilter", {{"finished", true}}}}}}),
            "invalid argument filters: statusFilter has an unknown key finished");
  EXPECT_EQ(refusal("query.allTasks", {{"filters", {{"sort", {{"field", "colour"}, {"direction", "asc"}}}}}}),
            "invalid argument filters: sort needs a known field and direction");
  EXPECT_EQ(refusal("query.allTasks", {{"limit", -1}}), "invalid argument limit: out of range");
  EXPECT_EQ(refusal("query.allTasks", {{"droppedOnDone", {{"t", "soon"}}}}),
            "invalid argument droppedOnDone: t needs a status");
  // An unknown stored mode draws the default list.
  EXPECT_EQ(allTasks({{"mode", "mosaic"}})["rows"].size(), 0u);
}

TEST_F(ViewOpsTest, DashboardCountsAgainstTheMomentItOpened) {
  // One overdue task, one due exactly seven days after openedAt and one done. The second still
  // counts as due this week, so the end of that range is inclusive.
  const std::string work = project("Work");
  task(work, "late", {{"dueDate", kNow - kHour}});
  task(work, "week", {{"dueDate", kNow + 7 * kDay}});
  task(work, "done", {{"status", "done"}});
  const json dashboard = ok("query.dashboard", {{"openedAt", kNow}});
  EXPECT_EQ(dashboard["total"], 3);
  EXPECT_EQ(dashboard["active"], 2);
  EXPECT_EQ(dashboard["overdue"], 1);
  EXPECT_EQ(dashboard["dueThisWeek"], 1);
  // One of three is 33.3 percent, reported as the whole number 33.
  EXPECT_EQ(dashboard["percent"], 33);
  EXPECT_EQ(dashboard["progressText"], "1 of 3 tasks done");
  // Completing through the store records completedAt, so the tile counts this week.
  EXPECT_EQ(dashboard["doneTile"]["label"], "Done this week");
  EXPECT_EQ(dashboard["doneTile"]["value"], 1);
  // The deadlines hold the open dated tasks, earliest first; the done task is absent and has no
  // due date anyway.
  EXPECT_EQ(ids(dashboard["deadlines"]), (Ids{"late", "week"}));
  EXPECT_EQ(dashboard["deadlines"][0]["label"], "Task: Task late, project: Work, Overdue · 1h 0m");
  ASSERT_EQ(dashboard["projects"].size(), 1u);
  EXPECT_EQ(dashboard["projects"][0]["tasksText"], "1 / 3 tasks");
  // The ring has the same colour that query.taskColors reports for overdue by default, and this
  // project does hold an overdue task.
  EXPECT_EQ(dashboard["projects"][0]["ringColor"], "#ef4444");
}

TEST_F(ViewOpsTest, DashboardGreetsByTheDevicesHourAndDatesInItsZone) {
  // The workspace zone is UTC; the device (the harness) is in Berlin, UTC+1 in November.
  const Millis midnightUtc = utcMillis(2023, 10, 14, 0);
  // Months count from zero, so the 10 above is November. Each case gives a moment in UTC, while
  // the expected texts follow Berlin's wall clock, one hour ahead.
  struct Case {
    Millis at;
    const char* greeting;
    const char* dateLine;
  };
  // The cases sit on both sides of each change: 11:59 and 12:00 in Berlin for the afternoon, 16:59
  // and 17:00 for the evening. The last one is 00:30 on the 15th in Berlin while UTC still has the
  // 14th, so both greeting and date must come from the device's zone.
  const Case cases[] = {
      {midnightUtc + 6 * kHour, "Good morning", "Tuesday, November 14"},
      {midnightUtc + 10 * kHour + 59 * 60'000, "Good morning", "Tuesday, November 14"},
      {midnightUtc + 11 * kHour, "Good afternoon", "Tuesday, November 14"},
      {midnightUtc + 15 * kHour + 59 * 60'000, "Good afternoon", "Tuesday, November 14"},
      {midnightUtc + 16 * kHour, "Good evening", "Tuesday, November 14"},
      {midnightUtc + 23 * kHour + 30 * 60'000, "Good morning", "Wednesday, November 15"},
  };
  for (const Case& c : cases) {
    // With no openedAt in the request the engine uses its own clock and returns that moment, which
    // the last check of the loop confirms.
    engine_.setClock(c.at);
    const json dashboard = ok("query.dashboard", json::object());
    EXPECT_EQ(dashboard["greeting"], c.greeting) << c.at;
    EXPECT_EQ(dashboard["dateLine"], c.dateLine) << c.at;
    EXPECT_EQ(dashboard["openedAt"], c.at);
  }
  ok("setLanguage", {{"language", "ru"}});
  // The clock still stands at the last case, 00:30 on Wednesday, hence the morning greeting and
  // the 15th.
  const json russian = ok("query.dashboard", json::object());
  EXPECT_EQ(russian["greeting"], "Доброе утро");
  EXPECT_EQ(russian["dateLine"], "среда, 15 ноября");
  // The figures count against the moment the page opened; the greeting does not.
  EXPECT_EQ(ok("query.dashboard", {{"openedAt", kNow}})["openedAt"], kNow);
}

TEST_F(ViewOpsTest, DecompositionListsOverdueAndSoonTasks) {
  const std::string work = project("Work");
  task(work, "late", {{"dueDate", kNow - kHour}});
  // The limit for soon tasks is inclusive: exactly 48 hours ahead is listed, one millisecond more
  // is not. The done task is left out although its date has passed.
  task(work, "edge", {{"dueDate", kNow + 48 * kHour}});
  task(work, "beyond", {{"dueDate", kNow + 48 * kHour + 1}});
  task(work, "closed", {{"dueDate", kNow - kHour}, {"status", "done"}});
  const json lists = ok("query.decompose", json::object());
  EXPECT_EQ(ids(lists["overdue"]), (Ids{"late"}));
  EXPECT_EQ(ids(lists["soon"]), (Ids{"edge"}));
  EXPECT_EQ(lists["soon"][0]["due"]["text"], "Due in 2d 0h");
  // The count is the sum of both lists, here one overdue and one soon task.
  EXPECT_EQ(ok("query.decomposeCount", json::object()), 2);
}

TEST_F(ViewOpsTest, TrashNestsDeletedFoldersAndWordsItsConfirmations) {
  const std::string parent = ok("addFolder", {{"name", "Parent"}, {"parentId", nullptr}});
  const std::string child = ok("addFolder", {{"name", "Child"}, {"parentId", parent}});
  const std::string first = project("First", child);
  project("Second", parent);
  project("Third", parent);
  task(first, "t1");
  // The child is trashed by its own deletion before the parent goes, and it must still be nested
  // under the parent instead of appearing as a second top row.
  ok("deleteFolder", {{"folderId", child}, {"mode", "cascade"}});
  ok("deleteFolder", {{"folderId", parent}, {"mode", "cascade"}});

  const json trash = ok("query.trash", json::object());
  std::vector<std::string> drawn;
  // Each row becomes name@depth, so one comparison checks both the order and the nesting. Child
  // and its project precede the projects lying directly in Parent.
  for (const json& row : trash["rows"]) drawn.push_back(row["name"].get<std::string>() + "@" + row["depth"].dump());
  EXPECT_EQ(drawn, (Ids{"Parent@0", "Child@1", "First@2", "Second@1", "Third@1"}));
  const json& top = trash["rows"][0];
  // The 4 counts the whole subtree: the folder Child plus the projects First, Second and Third.
  // The confirmation below splits the same number into 3 projects and 1 subfolder.
  EXPECT_EQ(top["meta"], "folder · contains 4 · deleted just now");
  EXPECT_EQ(top["confirmTitle"], "Delete “Parent” permanently?");
  EXPECT_EQ(top["confirmMessage"],
            "Inside this folder in the trash: 3 projects and 1 subfolder. The folder and all its contents will be "
            "permanently deleted. This action cannot be undone.");
  EXPECT_EQ(trash["rows"][2]["meta"], "1 task · deleted just now");
  EXPECT_EQ(trash["rows"][2]["confirmMessage"],
            "This item will be permanently deleted. This action cannot be undone.");
  EXPECT_EQ(trash["emptyConfirmTitle"], "Empty trash?");

  // Restoring the child while its parent stays in the trash brings it to the
  // root; its project stays in the trash, now at the top (its folder is live).
  ok("restoreFolder", {{"folderId", child}});
  drawn.clear();
  const json restored = ok("query.trash", json::object());
  for (const json& row : restored["rows"]) drawn.push_back(row["name"].get<std::string>());
  // First is listed after Parent's group because it no longer hangs below a folder that is in the
  // trash.
  EXPECT_EQ(drawn, (Ids{"Parent", "Second", "Third", "First"}));
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

TEST_F(ViewOpsTest, RowsAndTheColourTableCarryTheColoursThatWin) {
  const std::string own = project("Own colours");
  const std::string plain = project("Plain");
  task(own, "a", {{"status", "in_progress"}, {"priority", "high"}});
  task(plain, "b", {{"status", "in_progress"}});
  // Project a's own colour for in_progress competes with the workspace colour set on the next
  // line. The project's one wins for its tasks, and tasks of other projects take the workspace
  // one.
  ok("setProjectStatusColors", {{"projectId", own}, {"colors", {{"in_progress", "#111111"}}}});
  ok("setColors", {{"partial", {{"status", {{"in_progress", "#222222"}}}, {"priority", {{"high", "#333333"}}}}}});

  const json all = allTasks({{"mode", "default"}});
  // Rows are looked up by id, so these checks don't depend on the sort order.
  json colorOf;
  for (const json& row : all["rows"]) colorOf[row["id"].get<std::string>()] = row;
  EXPECT_EQ(colorOf["a"]["statusColor"], "#111111");
  EXPECT_EQ(colorOf["a"]["priorityColor"], "#333333");
  EXPECT_EQ(colorOf["b"]["statusColor"], "#222222");
  // Task b was given no priority, yet its colour is the one the table lists for medium, the
  // priority it has by default.
  EXPECT_EQ(colorOf["b"]["priorityColor"], "#eab308");

  const json table = ok("query.taskColors", json::object());
  // Setting one status and one priority replaces just those entries; the others keep their
  // built-in colours.
  EXPECT_EQ(table["status"], (json{{"not_started", "#64748b"}, {"in_progress", "#222222"}, {"done", "#22c55e"}}));
  EXPECT_EQ(table["priority"], (json{{"low", "#22c55e"}, {"medium", "#eab308"}, {"high", "#333333"}}));
  EXPECT_EQ(table["overdue"], "#ef4444");
  // A project appears here when it has colours of its own, so Plain is missing. Its entry is
  // complete, with the statuses it doesn't override filled in.
  EXPECT_EQ(table["projects"], (json{{own, {{"not_started", "#64748b"}, {"in_progress", "#111111"}, {"done", "#22c55e"}}}}));
  // The built-in colours stay as they were despite the overrides.
  EXPECT_EQ(table["builtIn"]["status"]["in_progress"], "#3b82f6");
  EXPECT_EQ(table["builtIn"]["priority"]["high"], "#ef4444");
}

TEST_F(ViewOpsTest, TaskPanelListsTheProjectsTasksFilteredAndSortedWithDueLabels) {
  const std::string work = project("Work");
  task(work, "later", {{"dueDate", kNow + 3 * kDay}, {"priority", "low"}});
  task(work, "soon", {{"dueDate", kNow + 2 * kHour + 5 * 60'000}, {"priority", "high"}});
  task(work, "undated", {{"status", "in_progress"}});
  task(work, "finished", {{"status", "done"}, {"dueDate", kNow - kDay}});
  // A task of another project, which must not turn up in any of the lists below.
  task(project("Other"), "elsewhere");

  struct Case {
    std::string_view what;
    json args;
    Ids ids;
  };
  // Undated and finished have no priority set and rank as medium, between soon (high) and later
  // (low); being equal, they keep their stored order. The status sort runs not_started,
  // in_progress, done, unlike the ascending status sort of the All Tasks table.
  const Case cases[] = {
      {"stored order by default", json::object(), {"later", "soon", "undated", "finished"}},
      {"by due date, undated last", {{"sort", "dueDate"}}, {"finished", "soon", "later", "undated"}},
      {"by priority", {{"sort", "priority"}}, {"soon", "undated", "finished", "later"}},
      {"by status", {{"sort", "status"}}, {"later", "soon", "undated", "finished"}},
      {"statuses", {{"statuses", {"in_progress", "done"}}}, {"undated", "finished"}},
      {"priorities", {{"priorities", {"high", "low"}}, {"sort", "dueDate"}}, {"soon", "later"}},
  };
  for (const Case& c : cases) {
    json args = c.args;
    args["projectId"] = work;
    EXPECT_EQ(ids(ok("query.taskPanel", args)["rows"]), c.ids) << c.what;
  }

  const json rows = ok("query.taskPanel", {{"projectId", work}})["rows"];
  EXPECT_EQ(rows[0]["due"]["text"], "Due in 3d 0h");
  EXPECT_EQ(rows[1]["due"]["text"], "Due in 2h 5m");
  EXPECT_EQ(rows[1]["due"]["isUrgent"], true);
  EXPECT_TRUE(rows[2]["due"].is_null());
  EXPECT_EQ(rows[3]["due"]["isUrgent"], false) << "a done task shows its date, not how late it is";
}

TEST_F(ViewOpsTest, TaskPanelRefusesUnknownProjectsAndFilterValues) {
  const std::string work = project("Work");
  struct Case {
    json args;
    std::string error;
  };
  // A value of the right type but unknown is an "invalid argument", while a plain string where a
  // list belongs gets a message about the type. An unknown project is reported by its id.
  const Case cases[] = {
      {{{"projectId", "nope"}}, "unknown project: nope"},
      {{{"projectId", work}, {"statuses", {"finished"}}}, "invalid argument statuses: unknown status finished"},
      {{{"projectId", work}, {"priorities", {"urgent"}}}, "invalid argument priorities: unknown priority urgent"},
      {{{"projectId", work}, {"sort", "due"}}, "invalid argument sort: expected default, dueDate, priority or status"},
      {{{"projectId", work}, {"statuses", "done"}}, "argument statuses must be an array of strings"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal("query.taskPanel", c.args), c.error) << c.args.dump();
}

}  // namespace
}  // namespace veltra::testing
