// The ops behind the task panel: the section heading of each task of a
// project, and the due-date patches of the popovers in the workspace's zone.
#include <gtest/gtest.h>

#include "../document_builders.h"
#include "core/calendar.h"
#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;
using test::doc;
using test::mark;
using test::node;
using test::paragraph;
using test::text;

// An empty title gives a heading with no text node at all, which is how the sections test makes a
// heading without words.
json heading(int level, const std::string& title) {
  return node("heading", title.empty() ? json::array() : json::array({text(title)}), {{"level", level}});
}
// Only the words carry the task's mark; the leading "- " is plain text outside the span.
json taskLine(const std::string& taskId, const std::string& words) {
  return paragraph(json::array({text("- "), text(words, json::array({mark("taskHighlight", {{"taskId", taskId}})}))}));
}

class TaskPanelOpsTest : public OpClientTest {
 protected:
  // Makes a project and then replaces its starting document, so the headings in the given document
  // are the only ones there.
  std::string projectWith(const json& document) {
    const std::string id = ok("addProject", {{"name", "Sections"}});
    setContent(id, document);
    return id;
  }
  void setContent(const std::string& projectId, const json& document) {
    ok("updateProjectContent", {{"projectId", projectId}, {"content", document}});
  }

  // The ISO instant of the patch's due date, "null" when cleared, "-" when untouched.
  static std::string dueOf(const json& patch) {
    if (!patch.contains("dueDate")) return "-";
    return patch["dueDate"].is_null() ? "null" : isoInstantUtc(patch["dueDate"].get<Millis>());
  }
  static Millis at(const std::string& iso) {
    // Reads the text with the same parser the program uses for due dates. If the parser reports an
    // error instead of a date, std::get throws and the test fails at that point.
    const auto parsed = parseDueDateInput(json(iso), "UTC");
    return *std::get<DueDateValue>(parsed).dueDate;
  }
};

TEST_F(TaskPanelOpsTest, SectionsAreTheNearestHeadingOfLevelOneToThreeBeforeEachTask) {
  const std::string id = projectWith(doc(json::array({
      taskLine("before", "Before any heading"),
      heading(1, "Plan"),
      taskLine("planned", "Under the plan"),
      heading(4, "Small print"),
      taskLine("deep", "Under a level-4 heading"),
      heading(2, ""),
      taskLine("orphan", "After an empty heading"),
      heading(3, "Later"),
      taskLine("planned", "Second span of the planned task"),
      taskLine("later", "Under later"),
      node("heading", json::array({text("Heading task", json::array({mark("taskHighlight", {{"taskId", "inHeading"}})}))}),
           {{"level", 2}}),
  })));

  // "before" has no heading above it and "orphan" follows an empty one, so both are left out. The
  // level-4 heading is passed over, so "deep" still belongs to "Plan". "planned" has a second span
  // under "Later", but its first span decides. "inHeading" is itself part of a heading and gets no
  // section.
  EXPECT_EQ(ok("query.taskSections", {{"projectId", id}}),
            (json{{"planned", "Plan"}, {"deep", "Plan"}, {"later", "Later"}}));

  // A saved edit is read again: the heading renamed, the plan's task moved below it.
  setContent(id, doc(json::array({heading(1, "Renamed"), taskLine("before", "Now under a heading"),
                                  heading(2, "Plan"), taskLine("planned", "Moved")})));
  // The answer holds only tasks whose spans are in the new document, so "deep" and "later" are
  // gone along with their lines.
  EXPECT_EQ(ok("query.taskSections", {{"projectId", id}}), (json{{"before", "Renamed"}, {"planned", "Plan"}}));

  EXPECT_EQ(refusal("query.taskSections", {{"projectId", "no-such-project"}}), "unknown project: no-such-project");
  ok("deleteProject", {{"projectId", id}});
  // A project in the trash is refused with the same words as one that never existed.
  EXPECT_EQ(refusal("query.taskSections", {{"projectId", id}}), "unknown project: " + id);
}

// One step of a popover: the due date and time switch before it, the change asked for, and the two
// fields expected in the patch.
struct DuePatchCase {
  const char* name;
  const char* zone;
  json due;  // ISO instant or null
  bool hasTime;
  json change;
  const char* expectedDue;  // ISO instant, "null" cleared, "-" untouched
  json expectedHasTime;     // true/false, or null when untouched
};

TEST_F(TaskPanelOpsTest, DueDatePatchesFollowTheWorkspaceZone) {
  const json none = nullptr;
  // Moscow is three hours ahead of UTC, so its 5 March ends at 20:59:59.999Z and its 09:00 is
  // 06:00Z. New York goes from UTC-5 to UTC-4 on 9 March 2025, so 09:00 is 14:00Z on the 8th but
  // 13:00Z on the 10th. Kiritimati is 14 hours ahead: 12:00Z on 31 December is already 02:00 on 1
  // January there, and that day ends at 09:59:59.999Z.
  const DuePatchCase cases[] = {
      {"a day, date-only", "Europe/Moscow", none, false, {{"change", "day"}, {"date", "2025-03-05"}},
       "2025-03-05T20:59:59.999Z", none},
      {"a day, timed without a due date: 09:00", "Europe/Moscow", none, true,
       {{"change", "day"}, {"date", "2025-03-05"}}, "2025-03-05T06:00:00.000Z", none},
      {"a day, timed: keeps the clock time", "Europe/Moscow", "2025-03-05T11:30:00Z", true,
       {{"change", "day"}, {"date", "2025-03-08"}}, "2025-03-08T11:30:00.000Z", none},
      {"a time on the due date's own day", "Europe/Moscow", "2025-03-05T06:00:00Z", true,
       {{"change", "time"}, {"hour", 14}, {"minute", 30}}, "2025-03-05T11:30:00.000Z", none},
      {"exact time on: 09:00 of the day", "Europe/Moscow", "2025-03-05T20:59:59.999Z", false,
       {{"change", "exactTime"}, {"on", true}}, "2025-03-05T06:00:00.000Z", true},
      {"exact time off: the end of the day", "Europe/Moscow", "2025-03-05T11:30:00Z", true,
       {{"change", "exactTime"}, {"on", false}}, "2025-03-05T20:59:59.999Z", false},
      {"exact time on without a due date", "Europe/Moscow", none, false, {{"change", "exactTime"}, {"on", true}},
       "-", true},
      {"clearing keeps the switch", "Europe/Moscow", "2025-03-05T06:00:00Z", true, {{"change", "clear"}}, "null",
       none},
      // The days New York's clocks go forward (23 hours) and back (25 hours).
      {"end of a spring-forward day", "America/New_York", none, false, {{"change", "day"}, {"date", "2025-03-09"}},
       "2025-03-10T03:59:59.999Z", none},
      {"end of a fall-back day", "America/New_York", none, false, {{"change", "day"}, {"date", "2025-11-02"}},
       "2025-11-03T04:59:59.999Z", none},
      {"09:00 after the clocks went forward", "America/New_York", "2025-03-10T03:59:59.999Z", false,
       {{"change", "exactTime"}, {"on", true}}, "2025-03-09T13:00:00.000Z", true},
      {"01:30 before the clocks went forward", "America/New_York", "2025-03-09T13:00:00Z", true,
       {{"change", "time"}, {"hour", 1}, {"minute", 30}}, "2025-03-09T06:30:00.000Z", none},
      {"a skipped time reads the offset before the change", "America/New_York", "2025-03-09T13:00:00Z", true,
       {{"change", "time"}, {"hour", 2}, {"minute", 30}}, "2025-03-09T06:30:00.000Z", none},
      {"a timed day across the change keeps 09:00", "America/New_York", "2025-03-08T14:00:00Z", true,
       {{"change", "day"}, {"date", "2025-03-10"}}, "2025-03-10T13:00:00.000Z", none},
      {"the end of the day read in the zone, not in UTC", "Pacific/Kiritimati", "2024-12-31T12:00:00Z", true,
       {{"change", "exactTime"}, {"on", false}}, "2025-01-01T09:59:59.999Z", false},
  };
  for (const DuePatchCase& c : cases) {
    // The zone is a setting of the workspace and not an argument of the patch call, so it must be
    // set before each case.
    ok("setTimezone", {{"timezone", c.zone}});
    // Choosing a day without a time means the end of that day, so calendar.endOfDay must give the
    // same instant as the patch checked below.
    if (c.change["change"] == "day" && !c.hasTime) {
      EXPECT_EQ(isoInstantUtc(ok("calendar.endOfDay", {{"date", c.change["date"]}}).get<Millis>()), c.expectedDue)
          << c.name;
    }
    // The call takes the change and the present due date side by side in one object, so the case's
    // change is the base and the two state fields are added.
    json args = c.change;
    args["dueDate"] = c.due.is_null() ? json(nullptr) : json(at(c.due.get<std::string>()));
    args["dueHasTime"] = c.hasTime;
    const json patch = ok("calendar.dueDatePatch", args);
    // A null answer would mean that nothing changes. Each case here expects a patch, even the one
    // that only turns the switch on.
    ASSERT_TRUE(patch.is_object()) << c.name << ": " << patch.dump();
    EXPECT_EQ(dueOf(patch), c.expectedDue) << c.name;
    // A missing key is turned into null to match the table, where null stands for an untouched
    // switch.
    EXPECT_EQ(patch.contains("dueHasTime") ? patch["dueHasTime"] : json(nullptr), c.expectedHasTime) << c.name;
  }
}

TEST_F(TaskPanelOpsTest, DueDatePatchRefusesBadChangesAndAnswersNullForNoChange) {
  // A time needs a timed due date to move.
  EXPECT_TRUE(ok("calendar.dueDatePatch", {{"dueDate", nullptr}, {"dueHasTime", true}, {"change", "time"},
                                           {"hour", 10}, {"minute", 0}})
                  .is_null());
  // The due date is there this time, but it is date-only, so there is still no clock time to move.
  // Both cases answer null, which is different from a refusal.
  EXPECT_TRUE(ok("calendar.dueDatePatch", {{"dueDate", at("2025-03-05T06:00:00Z")}, {"dueHasTime", false},
                                           {"change", "time"}, {"hour", 10}, {"minute", 0}})
                  .is_null());

  // Month and day need two digits, so "2025-3-5" is refused although the day itself exists.
  EXPECT_NE(refusal("calendar.endOfDay", {{"date", "2025-3-5"}}).find("date"), std::string::npos);

  const json base{{"dueDate", nullptr}, {"dueHasTime", true}};
  // Each change is paired with the name of the argument that the error message must mention.
  const std::pair<json, std::string> refused[] = {
      {{{"change", "week"}}, "change"},
      {{{"change", "day"}, {"date", "5 March"}}, "date"},
      {{{"change", "time"}, {"hour", 24}, {"minute", 0}}, "hour"},
      {{{"change", "time"}, {"hour", 9}, {"minute", -1}}, "minute"},
      {{{"change", "exactTime"}}, "on"},
      {{{"change", "clear"}, {"dueDate", "tomorrow"}}, "dueDate"},
  };
  for (const auto& [change, argument] : refused) {
    json args = base;
    // Keys in the change replace those of the base, which is how the last case swaps the null due
    // date for "tomorrow".
    args.update(change);
    const std::string error = refusal("calendar.dueDatePatch", args);
    EXPECT_NE(error.find(argument), std::string::npos) << args.dump() << " -> " << error;
  }
}

// The pickers' month: its days laid out from Monday, today and the chosen day
// in the workspace's zone, and the names in the interface language.
TEST_F(TaskPanelOpsTest, MonthGridsAreLaidOutInTheWorkspacesZoneAndLanguage) {
  ok("setTimezone", {{"timezone", "Europe/Moscow"}});  // the clock's 22:13 UTC is already the 15th there
  ok("setLanguage", {{"language", "en"}});
  // With no arguments the call shows the month of today, selects nothing and uses the short
  // weekday names.
  const json november = ok("calendar.month", json::object());
  EXPECT_EQ(november["month"], "2023-11");
  EXPECT_EQ(november["today"], "2023-11-15");
  EXPECT_TRUE(november["selected"].is_null());
  EXPECT_EQ(november["title"], "November 2023");
  // Weeks start on Monday, so a month that begins on a Wednesday has two empty cells, for Monday
  // and Tuesday, before its first day.
  EXPECT_EQ(november["leading"], 2);  // 1 November 2023 was a Wednesday
  ASSERT_EQ(november["days"].size(), 30u);
  EXPECT_EQ(november["days"][29], "2023-11-30");
  EXPECT_EQ(november["weekdays"], json({"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));

  const json leap = ok("calendar.month", {{"month", "2024-02"}, {"weekdays", "narrow"}});
  EXPECT_EQ(leap["days"].size(), 29u);
  // 1 February 2024 was a Thursday, which leaves three empty cells.
  EXPECT_EQ(leap["leading"], 3);
  EXPECT_EQ(leap["previous"], "2024-01");
  EXPECT_EQ(leap["next"], "2024-03");
  EXPECT_EQ(leap["weekdays"], json({"M", "T", "W", "T", "F", "S", "S"}));

  // An instant is read in the zone: 22:00 UTC on 31 January is 1 February in Moscow.
  const json chosen = ok("calendar.month", {{"selected", at("2025-01-31T22:00:00Z")}});
  EXPECT_EQ(chosen["selected"], "2025-02-01");
  // When no month is given, the grid opens on the month of the chosen day, here February and not
  // the January of the UTC instant.
  EXPECT_EQ(chosen["month"], "2025-02");
  // The chosen day may also be given as a plain date. A month that starts on a Sunday has six
  // empty cells, the most there can be.
  EXPECT_EQ(ok("calendar.month", {{"selected", "2024-09-01"}})["leading"], 6);  // a Sunday

  // Months run from year 1 to year 9999. At either end there is no neighbour to go to, and the
  // answer is null instead of an error.
  EXPECT_TRUE(ok("calendar.month", {{"month", "0001-01"}})["previous"].is_null());
  EXPECT_TRUE(ok("calendar.month", {{"month", "9999-12"}})["next"].is_null());
  EXPECT_EQ(ok("calendar.month", {{"month", "2019-12"}})["next"], "2020-01");

  ok("setLanguage", {{"language", "ru"}});
  const json russian = ok("calendar.month", {{"month", "2025-01"}, {"weekdays", "short"}});
  // Only the start is compared, so the language may add something after the year.
  EXPECT_TRUE(russian["title"].get<std::string>().starts_with("Январь 2025")) << russian["title"];
  EXPECT_EQ(russian["weekdays"][0], "пн");

  // In turn: a month 13, a year of two digits, a year 0, a day February does not have, and a
  // weekday style that is not offered. Each error must name its own argument.
  for (const auto& [key, value] : std::vector<std::pair<std::string, json>>{
           {"month", "2025-13"}, {"month", "25-01"}, {"month", "0000-05"}, {"selected", "2025-02-30"}, {"weekdays", "long"}}) {
    EXPECT_NE(refusal("calendar.month", {{key, value}}).find(key), std::string::npos) << key << " " << value;
  }
}

// Every channel door that takes a day refuses one that does not exist, with
// the same message, and makes nothing (no daily note for 30 February).
TEST_F(TaskPanelOpsTest, TaskDatesAreReadOnTheWorkspacesWallClock) {
  const std::string projectId = ok("addProject", {{"name", "Dates"}});
  ok("addTask", {{"projectId", projectId}, {"taskId", "t"}, {"text", "Ship"}, {"markId", "m"}});
  // Asks again on every call, so each check sees the settings and the task as they are at that
  // moment.
  const auto dates = [&] { return ok("calendar.taskDates", {{"projectId", projectId}, {"taskId", "t"}}); };

  ok("setTimezone", {{"timezone", "America/New_York"}});
  json none = dates();
  EXPECT_TRUE(none["due"].is_null());
  // Without a due date the clock starts at 09:00, the same time that dueDatePatch gives to a timed
  // day.
  EXPECT_EQ(none["clock"], (json{{"hour", 9}, {"minute", 0}}));
  EXPECT_FALSE(none["overdue"]);

  // 06:30 UTC on the day New York's clocks go forward is 01:30 there, still the 9th.
  engine_.setClock(at("2025-03-09T12:00:00Z"));
  ok("updateTaskDetails", {{"projectId", projectId}, {"taskId", "t"},
                           {"patch", {{"dueDate", at("2025-03-09T06:30:00Z")}, {"dueHasTime", true}}}});
  json due = dates();
  EXPECT_EQ(due["due"]["day"], "09.03.2025");
  EXPECT_EQ(due["due"]["time"], "01:30");
  EXPECT_EQ(due["clock"], (json{{"hour", 1}, {"minute", 30}}));
  // The due time, 06:30 UTC, is five and a half hours before the clock set above.
  EXPECT_TRUE(due["overdue"]);

  // A zone change moves the instant and keeps the wall clock the user saw.
  ok("setTimezone", {{"timezone", "Europe/Moscow"}});
  EXPECT_EQ(dates()["due"]["day"], "09.03.2025");
  // The instant did move: 01:30 on the 9th in Moscow is 22:30 UTC on the 8th, eight hours before
  // the instant that was stored.
  EXPECT_EQ(dates()["due"]["time"], "01:30");
  ok("updateTaskDetails", {{"projectId", projectId}, {"taskId", "t"}, {"patch", {{"status", "done"}}}});
  EXPECT_FALSE(dates()["overdue"]) << "a done task is never overdue";
  // The creation day is checked only for its length, the ten characters of DD.MM.YYYY.
  EXPECT_EQ(dates()["created"]["day"].get<std::string>().size(), 10u);

  EXPECT_NE(refusal("calendar.taskDates", {{"projectId", projectId}, {"taskId", "gone"}}).find("taskId"),
            std::string::npos);
  // An unknown project is reported under taskId too, just like an unknown task in a known project.
  EXPECT_NE(refusal("calendar.taskDates", {{"projectId", "nowhere"}, {"taskId", "t"}}).find("taskId"),
            std::string::npos);
}

TEST_F(TaskPanelOpsTest, DaysThatDoNotExistAreRefusedByEveryDoor) {
  const std::string expected = "invalid argument date: expected a day that exists, as YYYY-MM-DD";
  // These are 30 February, 29 February of a year that is not a leap year, month 13, month 0 and
  // day 0. All have the right shape, so checking the digits alone would let them through.
  for (const char* day : {"2025-02-30", "2023-02-29", "2025-13-01", "2025-00-10", "2025-01-00"}) {
    const std::pair<std::string, json> doors[] = {
        {"calendar.endOfDay", {{"date", day}}},
        {"calendar.dueDatePatch", {{"dueDate", nullptr}, {"dueHasTime", false}, {"change", "day"}, {"date", day}}},
        {"ensureDailyNote", {{"date", day}}},
        {"query.addDaysToIsoDate", {{"date", day}, {"days", 1}}},
    };
    // The whole message is compared, so the four operations have to refuse a day in exactly the
    // same words.
    for (const auto& [op, args] : doors) EXPECT_EQ(refusal(op, args), expected) << op << " " << day;
  }
  const json snapshot = ok("query.snapshot", json::object());
  // Daily notes have ids that start with "daily-", so finding one here would mean that a refused
  // call had still made a note.
  for (const json& project : snapshot["projects"]) {
    EXPECT_FALSE(project.value("id", "").starts_with("daily-")) << project["id"];
  }
  // Year 0 exists in ISO dates, but a daily note's title could not name it.
  EXPECT_EQ(refusal("ensureDailyNote", {{"date", "0000-01-01"}}), expected);
  // A leap day that does exist goes through, and the answer is the new note's id, built from its
  // date.
  EXPECT_EQ(ok("ensureDailyNote", {{"date", "2024-02-29"}}), "daily-2024-02-29");
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// A new text from a task view or the properties panel reaches the task's span
// too: the editor, whose spans decide task texts, would otherwise put the old
// text back when the project is next opened.
TEST_F(TaskPanelOpsTest, ANewTaskTextReplacesTheTextOfItsSpan) {
  const json spanMark = mark("taskHighlight", {{"taskId", "t1"}, {"markId", "m1"}});
  // The span is in the document before the task is added, and both use the ids t1 and m1. That
  // ties the task to this span, so a new text has a place to go.
  const std::string id = projectWith(doc(json::array({paragraph(json::array({text("Old words", json::array({spanMark}))}))})));
  ok("addTask", {{"projectId", id}, {"taskId", "t1"}, {"text", "Old words"}, {"markId", "m1"}});

  ok("updateTaskDetails", {{"projectId", id}, {"taskId", "t1"}, {"patch", {{"text", "New words"}}}});
  const std::string stored = ok("query.projectContent", {{"projectId", id}}).dump();
  EXPECT_NE(stored.find("\"New words\""), std::string::npos) << stored;
  // The search covers the whole stored document, so an old copy left anywhere in it fails the
  // test.
  EXPECT_EQ(stored.find("Old words"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"m1\""), std::string::npos) << "the span keeps its mark: " << stored;

  // Other details leave the document as it is.
  ok("updateTaskDetails", {{"projectId", id}, {"taskId", "t1"}, {"patch", {{"status", "done"}}}});
  // Compared as text with the copy stored after the first update, so a change anywhere in the
  // document would show.
  EXPECT_EQ(ok("query.projectContent", {{"projectId", id}}).dump(), stored);
}

}  // namespace
}  // namespace veltra::testing
