// Two pages with one text project open: the engine orders their steps,
// relays them to both, stores only saves that hold every step, and sends the
// pages back to the stored document when it changed outside their editors.
#include <gtest/gtest.h>

#include "../document_builders.h"
#include "op_client_fixture.h"

namespace veltra::testing {
namespace {

using nlohmann::json;
using test::doc;
using test::paragraph;
using test::text;

// With from equal to to, the replace step removes nothing and only inserts the words at that
// position.
json insertStep(int at, const std::string& words) {
  return {{"stepType", "replace"},
          {"from", at},
          {"to", at},
          {"slice", {{"content", json::array({text(words)})}}}};
}

// Page A is the client_ connection used by ok, refusal and callA; page B is a second socket to the
// same engine. The client ids "a", "b" and "c" are plain arguments, so one socket can speak for
// several editors.
class DocumentStepsTest : public OpClientTest {
 protected:
  // The base class is built first, so engine_ already listens when its port is read here. Status
  // 101 means the upgrade to a WebSocket succeeded.
  DocumentStepsTest() : pageB_(engine_.port()) {
    EXPECT_EQ(pageB_.connect(std::string("/ipc?token=") + EngineHarness::kToken), 101u);
    projectId_ = ok("addProject", {{"name", "Shared"}});
  }

  // Events that arrive ahead of the reply go into eventsB_ rather than being lost, so nextEventB
  // can still find them afterwards. A failed call is reported but does not stop the test.
  json callB(const std::string& op, json args) {
    const int id = nextId_++;
    pageB_.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    json reply = pageB_.readReply(id, &eventsB_);
    EXPECT_TRUE(reply.value("ok", false)) << op << ": " << reply.dump();
    return reply["result"];
  }
  // The next event of `name` page B got, read from the frames kept or to come.
  json nextEventB(const std::string& name) {
    for (;;) {
      // Kept frames are searched first, oldest first, and those with another name are dropped for
      // good. Tests must therefore ask for events in the order they were sent.
      while (!eventsB_.empty()) {
        json event = eventsB_.front();
        eventsB_.erase(eventsB_.begin());
        if (event.value("event", "") == name) return event;
      }
      // The socket is read only once the kept frames are used up; the new frame then passes
      // through the same check.
      eventsB_.push_back(pageB_.read());
    }
  }
  // Page A's request, with the events that came before its reply.
  json callA(const std::string& op, json args, std::vector<json>* events) {
    json reply = client_.readReply(sendA(op, std::move(args)), events);
    EXPECT_TRUE(reply.value("ok", false)) << op << ": " << reply.dump();
    return reply["result"];
  }
  int sendA(const std::string& op, json args) {
    const int id = nextId_++;
    client_.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    return id;
  }
  // The pointer refers into the given vector, so it is valid only while that vector is alive and
  // unchanged. Null means no event had that name.
  static const json* find(const std::vector<json>& events, const std::string& name) {
    for (const json& event : events) {
      if (event.value("event", "") == name) return &event;
    }
    return nullptr;
  }
  // Page A's answer is returned; its version is the starting point v from which the tests count
  // steps.
  json openBoth() {
    const json opened = ok("document.open", {{"projectId", projectId_}, {"clientId", "a"}});
    callB("document.open", {{"projectId", projectId_}, {"clientId", "b"}});
    return opened;
  }
  // The version is the one the steps were made against; the engine accepts them only if it is
  // still the current one.
  json steps(std::int64_t version, const std::string& clientId, const json& list) {
    return {{"projectId", projectId_}, {"version", version}, {"clientId", clientId}, {"steps", list}};
  }
  // Here the version states how many steps the content already includes, which decides whether the
  // save is stored.
  json save(std::int64_t version, const json& content) {
    return {{"projectId", projectId_}, {"version", version}, {"content", content}, {"spans", json::array()}};
  }

  WsClient pageB_;
  std::vector<json> eventsB_;
  std::string projectId_;
};

TEST_F(DocumentStepsTest, OpeningAnswersTheStoredDocumentAndItsVersion) {
  const json opened = openBoth();
  // Nothing has been typed yet, so the stored document is the whole state and there are no steps
  // to replay.
  EXPECT_EQ(opened["content"], ok("query.projectContent", {{"projectId", projectId_}}));
  EXPECT_EQ(opened["steps"], json::array());
  EXPECT_TRUE(opened["version"].is_number_integer());
  EXPECT_EQ(refusal("document.open", {{"projectId", "nope"}, {"clientId", "a"}}), "unknown project: nope");
}

// A document written by an import, a backup or another device reaches the
// editor cleaned: a cell cannot span a billion columns, a colour cannot carry CSS.
TEST_F(DocumentStepsTest, OpeningCleansWhatIsUnsafeToDraw) {
  const json cell = {{"type", "tableCell"},
                     {"attrs", {{"colspan", 1000000000}, {"rowspan", 1}, {"backgroundColor", "red;position:fixed"}}},
                     {"content", json::array({paragraph(json::array({text("wide")}))})}};
  const json row = {{"type", "tableRow"}, {"content", json::array({cell})}};
  const json table = {{"type", "table"}, {"content", json::array({row})}};
  const json stored = doc(json::array({table}));
  ok("updateProjectContent", {{"projectId", projectId_}, {"content", stored}});
  const json opened = ok("document.open", {{"projectId", projectId_}, {"clientId", "a"}});
  // Each content[0] goes one level down: from the document to the table, the row and then the
  // cell.
  const json& attrs = opened["content"]["content"][0]["content"][0]["content"][0]["attrs"];
  // The huge span falls back to 1, and the colour below becomes JSON null, which compares equal to
  // nullptr. Both keys must still be present, because attrs is const and cannot be indexed by a
  // missing key.
  EXPECT_EQ(attrs["colspan"], 1) << opened.dump();
  EXPECT_EQ(attrs["backgroundColor"], nullptr);
}

TEST_F(DocumentStepsTest, AcceptedStepsGoToEveryPageAndStaleOnesAreRefused) {
  const std::int64_t v = openBoth()["version"];
  std::vector<json> eventsA;
  const json accepted = callA("document.steps", steps(v, "a", json::array({insertStep(1, "From A")})), &eventsA);
  // The version grows by one for each accepted step, so a single step leads from v to v + 1.
  EXPECT_EQ(accepted, (json{{"accepted", true}, {"version", v + 1}}));
  // The sender hears its own steps back before the reply: that confirms them.
  const json* own = find(eventsA, "document.steps");
  ASSERT_TRUE(own);
  // The event names the version its steps start from, not the one they lead to.
  EXPECT_EQ((*own)["from"], v);
  EXPECT_EQ((*own)["clientIds"], json::array({"a"}));

  const json relayed = nextEventB("document.steps");
  EXPECT_EQ(relayed["projectId"], projectId_);
  EXPECT_EQ(relayed["steps"], json::array({insertStep(1, "From A")}));

  // B typed at the same time, against the version before A's steps.
  const json refused = callB("document.steps", steps(v, "b", json::array({insertStep(1, "From B")})));
  // A stale version is a normal answer with accepted set to false, not a failed request, so
  // callB's check for ok still passes.
  EXPECT_EQ(refused["accepted"], false);
  const json missed = callB("document.stepsSince", {{"projectId", projectId_}, {"version", v}});
  EXPECT_EQ(missed["version"], v);
  // The client ids run parallel to the steps, one for each, so a page can tell its own steps from
  // those of others.
  EXPECT_EQ(missed["clientIds"], json::array({"a"}));
  // Having caught up, B sends against v + 1 and moves its position: "From A" has 6 characters and
  // starts at 1, so position 7 is just behind it.
  EXPECT_EQ(callB("document.steps", steps(v + 1, "b", json::array({insertStep(7, "From B")})))["accepted"], true);
}

TEST_F(DocumentStepsTest, OnlyASaveHoldingEveryStepIsStored) {
  const std::int64_t v = openBoth()["version"];
  const json before = ok("query.projectContent", {{"projectId", projectId_}});
  ok("document.steps", steps(v, "a", json::array({insertStep(1, "From A")})));

  // B had not seen A's step: its save would lose it.
  const json stale = callB("document.save", save(v, doc(json::array({paragraph(json::array({text("B only")}))}))));
  EXPECT_EQ(stale["saved"], false);
  // The copy was taken before A's step, so equality shows two things: the stale save was refused,
  // and accepting a step does not by itself change the stored document.
  EXPECT_EQ(ok("query.projectContent", {{"projectId", projectId_}}), before);

  const json both = doc(json::array({paragraph(json::array({text("From A"), text(" and B")}))}));
  std::vector<json> eventsA;
  // One step was accepted since v, so v + 1 is the version that holds every step and this save is
  // taken.
  EXPECT_EQ(callA("document.save", save(v + 1, both), &eventsA)["saved"], true);
  EXPECT_EQ(ok("query.projectContent", {{"projectId", projectId_}}), both);
  // The relayed document.steps event came to B earlier; nextEventB skips over it to reach this
  // one.
  EXPECT_EQ(nextEventB("document.saved")["version"], v + 1);

  // A page opening now starts from the stored document, with nothing to replay.
  const json reopened = callB("document.open", {{"projectId", projectId_}, {"clientId", "c"}});
  EXPECT_EQ(reopened["version"], v + 1);
  EXPECT_EQ(reopened["content"], both);
}

TEST_F(DocumentStepsTest, APageOpeningBeforeTheSaveGetsTheStepsOnTopOfTheStoredDocument) {
  const std::int64_t v = openBoth()["version"];
  // Both steps travel in one request and take the version from v to v + 2. The second is placed
  // after the first: "One" fills three characters from position 1, so "Two" goes in at 4.
  ok("document.steps", steps(v, "a", json::array({insertStep(1, "One"), insertStep(4, "Two")})));
  const json opened = callB("document.open", {{"projectId", projectId_}, {"clientId", "c"}});
  // The version belongs to the stored content, which no save has advanced. The page reaches v + 2
  // by applying the two steps itself.
  EXPECT_EQ(opened["version"], v);
  EXPECT_EQ(opened["steps"].size(), 2u);
  EXPECT_EQ(opened["clientIds"], json::array({"a", "a"}));

  // After a lost connection a page asks only for what it missed.
  const json since = callB("document.open", {{"projectId", projectId_}, {"clientId", "b"}, {"since", v + 1}});
  // With since the page keeps its own document, so no content is sent. Of the steps v to v + 1 and
  // v + 1 to v + 2, only the second is missing.
  EXPECT_FALSE(since.contains("content"));
  EXPECT_EQ(since["steps"].size(), 1u);
}

TEST_F(DocumentStepsTest, AChangeOutsideTheEditorsSendsThePagesBackToTheStoredDocument) {
  const std::int64_t v = openBoth()["version"];
  ok("document.steps", steps(v, "a", json::array({insertStep(1, "Typed")})));
  const json assistant = doc(json::array({paragraph(json::array({text("From the assistant")}))}));
  // This replaces the stored document without going through steps, so A's unsaved step no longer
  // has a document to apply to.
  ok("updateProjectContent", {{"projectId", projectId_}, {"content", assistant}});

  EXPECT_EQ(nextEventB("document.reset")["projectId"], projectId_);
  // Before the reset v + 1 was the current version and this would have been accepted.
  EXPECT_EQ(callB("document.steps", steps(v + 1, "b", json::array({insertStep(1, "x")})))["accepted"], false);
  // Null tells the page that no steps lead from its version to the new document, so it has to open
  // the document again.
  EXPECT_TRUE(callB("document.stepsSince", {{"projectId", projectId_}, {"version", v + 1}}).is_null());
  const json reopened = callB("document.open", {{"projectId", projectId_}, {"clientId", "b"}});
  EXPECT_EQ(reopened["content"], assistant);
  // The version must move past every number used before the reset; if v + 1 were reused, an old
  // page's steps would look current.
  EXPECT_GT(reopened["version"].get<std::int64_t>(), v + 1);
}

TEST_F(DocumentStepsTest, TaskRecordsAreNotChangedFromADocumentBehindTheSteps) {
  const std::int64_t v = openBoth()["version"];
  const std::string taskId = "task-shared";
  ok("addTask", {{"projectId", projectId_}, {"taskId", taskId}, {"text", "Shared task"}, {"markId", "m"}});
  // This step raises the version to v + 1, which makes both of B's requests at v stale.
  ok("document.steps", steps(v, "a", json::array({insertStep(1, "x")})));

  // B's spans do not hold the task yet: from them it would be deleted.
  const json stale = callB("document.reconcileTasks",
                           {{"projectId", projectId_}, {"version", v}, {"spans", json::array()}});
  // Stale requests succeed as calls and report the state in the result, together with an empty
  // list of removed tasks.
  EXPECT_EQ(stale["stale"], true);
  EXPECT_EQ(stale["removed"], json::array());
  const json synced = callB("document.syncTaskTexts", {{"projectId", projectId_}, {"version", v},
      {"spans", json::array({{{"taskId", taskId}, {"markId", "m"}, {"text", "Old"}}})}});
  // The span carries the text "Old", which would overwrite the task's text if the version were not
  // checked.
  EXPECT_EQ(synced["stale"], true);
  const json tasks = ok("query.snapshot", json::object())["projects"];
  bool found = false;
  for (const json& project : tasks) {
    if (project["id"] != projectId_) continue;
    // Id and text are checked together: the task must have survived the reconcile and kept its
    // text through the sync.
    for (const json& task : project["tasks"]) found = found || (task["id"] == taskId && task["text"] == "Shared task");
  }
  EXPECT_TRUE(found);
}

TEST_F(DocumentStepsTest, BadStepsAreRefusedAndChangeNothing) {
  const std::int64_t v = openBoth()["version"];
  // The list holds a number where a step object belongs.
  EXPECT_EQ(refusal("document.steps", steps(v, "a", json::array({1}))),
            "invalid argument steps: each step must be an object");
  EXPECT_EQ(refusal("document.steps", {{"projectId", projectId_}, {"version", v}, {"steps", json::array()}}),
            "missing argument: clientId");
  // Reaching exactly v + 1 proves that neither refused request used up a version.
  EXPECT_EQ(ok("document.steps", steps(v, "a", json::array({insertStep(1, "ok")})))["version"], v + 1);
}

}  // namespace
}  // namespace veltra::testing
