/*
 * Takes whole workspaces through export and import on a store with real storage behind it. Both
 * operations report through a callback once the harness has run its pending work, so the helpers
 * start one, run the queue and then read the outcome. A successful import replaces everything in
 * the workspace, including unsaved changes, and a refused one must leave store and storage as they
 * were. The tests mostly compare a fresh export before and after, which covers records, order,
 * settings and pictures at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/calendar.h"
#include "core/image_references.h"
#include "core/image_table.h"
#include "core/sqlite_database.h"
#include "core/storage_session.h"
#include "core/store_harness.h"
#include "import_export/backup.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

// Two different pictures, and so two hashes: this one goes into a text document and the next into
// a canvas, because the backup carries the two in different ways.
const std::string kDocumentPicture = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB";
const std::string kCanvasPicture = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";

// Without seeding a workspace starts empty, so the exact counts below include just the records a
// test creates.
ProjectStoreOptions withoutSeeding() {
  ProjectStoreOptions options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

std::string exportText(StoreHarness& h) {
  std::optional<BackupOutcome<ExportedBackup>> outcome;
  exportBackup(h.store(), [&](BackupOutcome<ExportedBackup> result) { outcome = std::move(result); });
  // The callback has not delivered its result until the queued work has run, so the outcome is
  // read after this.
  h.runPending();
  EXPECT_TRUE(outcome.has_value());
  if (!outcome || !std::holds_alternative<ExportedBackup>(*outcome)) {
    // A failed export marks the test as failed and yields an empty text, so the caller goes on
    // without reading a missing result.
    ADD_FAILURE() << "export failed";
    return {};
  }
  return std::get<ExportedBackup>(*outcome).text;
}

// nullopt when the import succeeded, else its message.
std::optional<std::string> importText(StoreHarness& h, const std::string& text) {
  // An outcome that stays empty means the callback was not called. It gets a message of its own so
  // that it can't be mistaken for success, which is nullopt.
  std::optional<BackupOutcome<BackupSummary>> outcome;
  importBackup(h.store(), text, [&](BackupOutcome<BackupSummary> result) { outcome = std::move(result); });
  h.runPending();
  if (!outcome) return "import never finished";
  if (const auto* message = std::get_if<std::string>(&*outcome)) return *message;
  return std::nullopt;
}

// The stored workspace as a backup holds it, without the export time.
json storedWorkspace(StoreHarness& h) {
  json backup = json::parse(exportText(h));
  // The export time differs between two exports of the same workspace and would make every
  // comparison fail.
  backup.erase("exportedAt");
  return backup;
}

void storePicture(StoreHarness& h, const std::string& dataUrl) {
  // Writes straight to storage under the hash of the data URL, the same hash that documents and
  // canvases refer to.
  h.onStorage([dataUrl](StorageSession& session) {
    session.putImage({imageHash(dataUrl), dataUrl, static_cast<std::int64_t>(dataUrl.size()), 5});
  });
}

std::size_t storedPictureCount(StoreHarness& h) {
  std::size_t count = 0;
  h.onStorage([&count](StorageSession& session) { count = session.imageHashes().size(); });
  return count;
}

// A paragraph followed by an image whose src is a reference by hash, not the data. The data must
// be stored separately for the export to embed it.
json documentWithPicture(const std::string& text, const std::string& dataUrl) {
  return {{"type", "doc"},
          {"content",
           {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", text}}}}},
            {{"type", "image"}, {"attrs", {{"src", imageReference(imageHash(dataUrl))}}}}}}};
}

// A workspace of every kind of record: folders (one trashed), a text project
// with tasks and a picture, a canvas with a picture, a trashed project,
// orders and settings.
void buildWorkspace(StoreHarness& h) {
  h.hydrate();
  // The pictures are stored before any project refers to them, so each reference made below has
  // its data.
  storePicture(h, kDocumentPicture);
  storePicture(h, kCanvasPicture);
  const std::string folder = h.store().addFolder("Work");
  const std::string trashedFolder = h.store().addFolder("Old");
  const std::string text = h.store().addProject("Plan");
  h.store().moveProjectToFolder(text, folder);
  h.store().updateProjectContent(text, JsonText::fromJson(documentWithPicture("Hello", kDocumentPicture)));
  h.store().addTask(text, "task-a", "First", "mark-a");
  h.store().addTask(text, "task-b", "Second", "mark-b");
  TaskPatch due;
  // This is 10:00 on 31 January 2025 in Tokyo, the zone set below. It is marked as having a time,
  // so an import keeps it instead of moving it to the end of the day.
  due.dueDate = Millis{1'738'285'200'000};
  due.dueHasTime = true;
  h.store().updateTaskDetails(text, "task-a", due);
  // Reversed from the order in which they were added, so a round trip that lost the stored order
  // would show task-a first.
  h.store().reorderTasks(text, {"task-b", "task-a"});
  const std::string canvas = h.store().addProject("Board", ProjectKind::Canvas);
  h.store().updateProjectCanvas(
      canvas, JsonText::fromJson({{"nodes",
                                   {{{"id", "n1"},
                                     {"type", "image"},
                                     {"position", {{"x", 0}, {"y", 0}}},
                                     {"data", {{"ref", imageReference(imageHash(kCanvasPicture))}}}}}},
                                  {"edges", json::array()}}));
  const std::string gone = h.store().addProject("Gone");
  // Deleting moves the project to the trash. It still belongs to the backup, which is why exports
  // of this workspace have three projects while the store lists two.
  h.store().deleteProject(gone);
  h.store().deleteFolder(trashedFolder, FolderDeleteMode::Cascade);
  h.store().setTheme(Theme::Dark);
  h.store().setTimezone("Asia/Tokyo");
  h.runPending();
  // Document edits are buffered before they are written, so time has to pass as well as the queue
  // being run.
  h.advance(200);
}

TEST(BackupRoundTrip, ImportIntoAnEmptyAndANonEmptyWorkspaceGivesTheSameWorkspace) {
  StoreHarness source(withoutSeeding());
  buildWorkspace(source);
  const std::string text = exportText(source);
  const json original = storedWorkspace(source);

  const json written = json::parse(text);
  // Plan, Board and the trashed Gone.
  ASSERT_EQ(written["projects"].size(), 3u);
  EXPECT_EQ(written["schemaVersion"], 1);
  EXPECT_EQ(written["exportedAt"], source.clock().nowMs());
  // The document carries its picture; the canvas keeps its reference and
  // the picture travels beside it.
  EXPECT_NE(text.find(kDocumentPicture), std::string::npos);
  // One entry although two pictures are stored: the document's picture is embedded in its content
  // and is not repeated here.
  EXPECT_EQ(written["images"].size(), 1u);
  EXPECT_EQ(written["images"][imageHash(kCanvasPicture)], kCanvasPicture);
  std::vector<std::string> keys;
  // The ordered variant keeps the keys as they stand in the text, while the plain json type sorts
  // them and would hide their real order.
  const auto ordered = nlohmann::ordered_json::parse(text);
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"projects", "folders", "tasks", "meta", "images", "exportedAt",
                                            "schemaVersion"}));

  StoreHarness empty(withoutSeeding());
  empty.hydrate();
  StoreHarness busy(withoutSeeding());
  busy.hydrate();
  // The busy workspace gets a project, a folder and a picture of its own, and none of them may
  // survive the import.
  busy.store().addProject("Someone else's");
  busy.store().addFolder("Elsewhere");
  storePicture(busy, "data:image/png;base64,b3RoZXI=");
  busy.runPending();

  for (StoreHarness* target : {&empty, &busy}) {
    ASSERT_EQ(importText(*target, text), std::nullopt);
    EXPECT_EQ(storedWorkspace(*target), original);
    // The document's picture is taken out of its content and stored again beside the canvas one.
    // For the busy workspace this also shows that its own picture is gone.
    EXPECT_EQ(storedPictureCount(*target), 2u);
    // The store holds what storage holds.
    const StoreState& state = target->state();
    ASSERT_EQ(state.projects->size(), 2u);
    EXPECT_EQ(state.projects->at(0)->name, "Plan");
    ASSERT_EQ(state.projects->at(0)->tasks.size(), 2u);
    EXPECT_EQ(state.projects->at(0)->tasks[0]->id, "task-b");
    EXPECT_EQ(state.projects->at(1)->effectiveKind(), ProjectKind::Canvas);
    EXPECT_EQ(state.trashedProjects->size(), 1u);
    EXPECT_EQ(state.folders->size(), 1u);
    EXPECT_EQ(state.trashedFolders->size(), 1u);
    EXPECT_EQ(state.settings.theme, Theme::Dark);
    EXPECT_EQ(state.settings.timezone, "Asia/Tokyo");
    // Nothing of the replaced workspace survives a restart either.
    target->restart();
    // After a restart the state is read from storage again, so records left behind there would
    // appear now.
    target->hydrate();
    EXPECT_EQ(target->state().projects->size(), 2u);
  }

  // The same file again gives the same workspace.
  ASSERT_EQ(importText(empty, text), std::nullopt);
  // Importing over its own result adds no duplicates, since the records keep their ids and replace
  // the earlier ones.
  EXPECT_EQ(storedWorkspace(empty), original);
}

TEST(BackupRoundTrip, OpenEditorsAreToldToReloadAndChangesMadeMeanwhileAreDropped) {
  StoreHarness source(withoutSeeding());
  buildWorkspace(source);
  const std::string text = exportText(source);

  StoreHarness target(withoutSeeding());
  target.hydrate();
  const std::string local = target.store().addProject("Local");
  target.runPending();
  // Kept to compare with after the import; a higher value tells open editors to reload their
  // content.
  const auto tick = target.state().remoteSyncTick;

  std::optional<BackupOutcome<BackupSummary>> outcome;
  // This starts the import but doesn't finish it. The rename and the content edit that follow are
  // made before runPending lets it complete.
  importBackup(target.store(), text, [&](BackupOutcome<BackupSummary> result) { outcome = std::move(result); });
  // A change while the import runs belongs to the workspace being replaced.
  target.store().renameProject(local, "Renamed meanwhile");
  target.store().updateProjectContent(local, JsonText(R"({"type":"doc","content":[]})"));
  target.runPending();
  // Gives the buffered content edit time to be written, if the import had failed to drop it.
  target.advance(500);
  ASSERT_TRUE(outcome && std::holds_alternative<BackupSummary>(*outcome));
  const BackupSummary summary = std::get<BackupSummary>(*outcome);
  // The summary counts trashed projects too, so it says 3, and both the embedded and the separate
  // picture.
  EXPECT_EQ(summary.projects, 3u);
  EXPECT_EQ(summary.pictures, 2u);
  EXPECT_GT(target.state().remoteSyncTick, tick);
  // Storage and the store's state are checked separately, because a late write could bring the
  // project back in storage alone.
  const LoadedWorkspace stored = target.reload();
  for (const auto& project : stored.projects) EXPECT_NE(project->id, local);
  EXPECT_EQ(target.state().findProject(local), nullptr);
}

TEST(BackupRoundTrip, WritesWaitingToBeRetriedAreDroppedByASuccessfulImport) {
  StoreHarness h(withoutSeeding());
  h.hydrate();
  // With query_only set SQLite refuses changes on this connection, which makes an ordinary write
  // fail and join those waiting for a retry.
  const auto setQueryOnly = [&](bool on) {
    h.onStorage([on](StorageSession& session) {
      session.database().execute(on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
    });
  };
  setQueryOnly(true);
  h.store().addProject("Refused, waiting");
  h.runPending();
  ASSERT_FALSE(h.store().unsavedWrites().waiting.empty());
  // Writes must work again before the import, which needs to change the same database.
  setQueryOnly(false);

  // A list of projects with just an id and a name is enough for a backup; the other parts may be
  // absent.
  const json backup = {{"projects", {{{"id", "new"}, {"name", "From the backup"}}}}};
  ASSERT_EQ(importText(h, backup.dump()), std::nullopt);
  EXPECT_TRUE(h.store().unsavedWrites().empty());
  h.advance(60'000, 1'000);  // past every retry the project would have had
  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 1u);
  EXPECT_EQ(stored.projects[0]->name, "From the backup");
}

TEST(BackupRoundTrip, ExportIncludesADocumentEditStillBuffered) {
  StoreHarness h(withoutSeeding());
  h.hydrate();
  const std::string id = h.store().addProject("Notes");
  h.runPending();
  h.store().updateProjectContent(id, JsonText::fromJson(documentWithPicture("Just typed", kDocumentPicture)));
  // Confirms that the edit is still buffered; otherwise the test would pass without the export
  // having to include unwritten changes.
  EXPECT_TRUE(h.store().hasPendingWrite(id));
  EXPECT_NE(exportText(h).find("Just typed"), std::string::npos);
}

TEST(BackupRoundTrip, AnEmbeddedPictureIsStoredOnceAndReferenced) {
  // The same data URL appears twice in one document. Both have the same hash, so a single stored
  // picture serves them.
  const json document = {{"type", "doc"},
                         {"content",
                          {{{"type", "image"}, {"attrs", {{"src", kDocumentPicture}}}},
                           {{"type", "image"}, {"attrs", {{"src", kDocumentPicture}}}}}}};
  const json backup = {{"projects", {{{"id", "p1"}, {"name", "Pictures"}, {"content", document}, {"createdAt", 1}}}}};
  StoreHarness h(withoutSeeding());
  h.hydrate();
  ASSERT_EQ(importText(h, backup.dump()), std::nullopt);
  EXPECT_EQ(storedPictureCount(h), 1u);
  const json stored = h.state().findProject("p1")->content.parse();
  // The data URL in the content has been replaced by a reference, so the stored document stays
  // small and has the same form as one edited in the app.
  EXPECT_EQ(stored["content"][0]["attrs"]["src"], imageReference(imageHash(kDocumentPicture)));
}

// ---- Versions and zones ----

TEST(BackupVersions, AMissingOrTextVersionReadsAsOneAndOthersAreRefusedWithTheirReason) {
  struct Case {
    std::string version;  // JSON of schemaVersion; empty: absent
    std::optional<std::string> error;
  };
  // The type decides as well as the value: the text "2" reads as version 1 and is accepted, while
  // the number 2 is refused as newer. Zero, fractions and negative numbers are invalid rather than
  // newer and get another message.
  const std::vector<Case> cases = {
      {"", std::nullopt},
      {"1", std::nullopt},
      {"\"2\"", std::nullopt},
      {"2",
       "This backup was made by a newer version of Veltra (schema 2, supported 1). Update the app to import it."},
      {"0", "Invalid backup: schemaVersion 0 is not a valid version."},
      {"1.5", "Invalid backup: schemaVersion 1.5 is not a valid version."},
      {"-3", "Invalid backup: schemaVersion -3 is not a valid version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    std::string text = R"({"projects":[{"id":"p1","name":"Kept","content":{"type":"doc"}}])";
    // The version is appended as raw JSON so that a quoted text, a fraction and a missing field
    // can all be written the same way.
    if (!c.version.empty()) text += R"(,"schemaVersion":)" + c.version;
    text += "}";
    StoreHarness h(withoutSeeding());
    h.hydrate();
    EXPECT_EQ(importText(h, text), c.error);
    // The project must be there exactly when no error is expected, so a refusal that had already
    // imported something would fail.
    EXPECT_EQ(h.state().findProject("p1") != nullptr, !c.error.has_value());
  }
}

TEST(BackupZones, DateOnlyDueDatesMoveToTheEndOfTheirDayInTheBackupsZone) {
  const std::string tokyo = "Asia/Tokyo";
  // Months count from zero, so 0 is January. The three moments are the last millisecond, the first
  // and 10:00 of the same day in Tokyo.
  const Millis endOfDay = wallClockToInstant(2025, 0, 31, 23, 59, 59, 999, tokyo);
  const Millis startOfDay = wallClockToInstant(2025, 0, 31, 0, 0, 0, 0, tokyo);
  const Millis tenOClock = wallClockToInstant(2025, 0, 31, 10, 0, 0, 0, tokyo);
  const json backup = {
      {"projects", {{{"id", "p1"}, {"name", "Due"}}}},
      {"tasks",
       {{{"id", "end"}, {"projectId", "p1"}, {"dueDate", endOfDay}, {"dueHasTime", false}},
        {{"id", "start"}, {"projectId", "p1"}, {"dueDate", startOfDay}},
        {{"id", "timed"}, {"projectId", "p1"}, {"dueDate", tenOClock}, {"dueHasTime", true}},
        {{"id", "none"}, {"projectId", "p1"}, {"dueDate", nullptr}}}},
      {"meta", {{"timezone", tokyo}}},
  };
  // The two zones disagree on the day: midnight on 31 January in Tokyo is 18:00 on the 30th in
  // Moscow. Using the device zone would put "start" at the end of the 30th.
  StoreHarness h(withoutSeeding());  // device zone: Moscow
  h.hydrate();
  ASSERT_EQ(importText(h, backup.dump()), std::nullopt);
  const ProjectPtr project = h.state().findProject("p1");
  ASSERT_NE(project, nullptr);
  const auto due = [&](const std::string& id) { return project->tasks[*project->findTask(id)]->dueDate; };
  EXPECT_EQ(due("end"), endOfDay);
  // This task has no dueHasTime field, which counts as date-only, so it moves from the start to
  // the end of its day. The timed one below keeps 10:00.
  EXPECT_EQ(due("start"), endOfDay);
  EXPECT_EQ(due("timed"), tenOClock);
  EXPECT_EQ(due("none"), std::nullopt);
  EXPECT_EQ(h.state().settings.timezone, tokyo);
}

TEST(BackupZones, WithoutAZoneTheDeviceZoneDecides) {
  const std::string moscow = "Europe/Moscow";
  // The backup has no meta and so no zone. Month 5 is June, and 09:00 on the 1st becomes
  // 23:59:59.999 of the same day in Moscow.
  const json backup = {{"projects", {{{"id", "p1"}, {"name", "Due"}}}},
                       {"tasks", {{{"id", "t"}, {"projectId", "p1"}, {"dueDate", wallClockToInstant(2025, 5, 1, 9, 0, 0, 0, moscow)}}}}};
  StoreHarness h(withoutSeeding());
  h.hydrate();
  ASSERT_EQ(importText(h, backup.dump()), std::nullopt);
  EXPECT_EQ(h.state().findProject("p1")->tasks[0]->dueDate, wallClockToInstant(2025, 5, 1, 23, 59, 59, 999, moscow));
}

// ---- Refused files ----

std::string nested(int depth) {
  // Builds valid JSON with depth nested empty arrays, so a refusal can come from the depth limit
  // and not from the syntax.
  return R"({"meta":{"deep":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

TEST(BackupRefusals, AFileThatIsNotAnAcceptableBackupChangesNothing) {
  StoreHarness source(withoutSeeding());
  buildWorkspace(source);
  const std::string valid = exportText(source);
  // The hash of one picture with the data of the other: both are well formed, and just the
  // comparison of the two can reveal the mismatch.
  const std::string wrongPicture =
      R"({"images":{")" + imageHash(kCanvasPicture) + R"(":")" + kDocumentPicture + R"("}})";

  struct Case {
    std::string name;
    std::string text;
    std::string reason;  // part of the message
  };
  // Records in the messages are counted from 1, so the second of two projects with the id "a" is
  // "project 2". The reasons are fragments of the messages, which leaves the rest of the wording
  // free to change.
  const std::vector<Case> cases = {
      {"empty", "", "not JSON"},
      {"truncated", valid.substr(0, valid.size() / 2), "not JSON"},
      {"not an object", "[1,2]", "does not hold a JSON object"},
      {"invalid UTF-8", "{\"meta\":{\"a\":\"\xff\xfe\"}}", "not JSON"},
      {"deep nesting", nested(600), "nested deeper"},
      {"project not an object", R"({"projects":[7]})", "project 1 is not an object"},
      {"project without id", R"({"projects":[{"name":"x"}]})", "project 1 has no valid id"},
      {"huge id", R"({"projects":[{"id":")" + std::string(5000, 'x') + R"("}]})", "project 1 has no valid id"},
      {"colliding project ids", R"({"projects":[{"id":"a"},{"id":"a"}]})", "project 2 repeats the id \"a\""},
      {"colliding task ids",
       R"({"projects":[{"id":"a"}],"tasks":[{"id":"t","projectId":"a"},{"id":"t","projectId":"a"}]})",
       "task 2 repeats the id"},
      {"colliding folder ids", R"({"folders":[{"id":"f"},{"id":"f"}]})", "folder 2 repeats the id"},
      {"task without project", R"({"tasks":[{"id":"t"}]})", "task 1 names no project"},
      {"name of the wrong type", R"({"projects":[{"id":"a","name":12}]})", "project 1 has a field of the wrong type"},
      {"due date as text", R"({"tasks":[{"id":"t","projectId":"a","dueDate":"tomorrow"}]})",
       "task 1 has a field of the wrong type"},
      {"impossible time", R"({"projects":[{"id":"a","createdAt":1e300}]})", "project 1 has an impossible createdAt"},
      {"picture that does not match its hash", wrongPicture, "does not match its data"},
      {"picture under a name that is no hash", R"({"images":{"abc":"data:image/png;base64,AA=="}})",
       "does not match its data"},
      {"newer version", R"({"schemaVersion":3})", "newer version"},
      // Other JSON chosen by mistake must not empty the workspace.
      {"no lists", "{}", "it is not a Veltra backup"},
      {"only settings", R"({"schemaVersion":1,"meta":{"language":"en"}})", "it is not a Veltra backup"},
      {"projects of the wrong type", R"({"projects":5})", "projects is not a list"},
      {"tasks of the wrong type", R"({"projects":[],"tasks":{"id":"t"}})", "tasks is not a list"},
  };

  StoreHarness h(withoutSeeding());
  // The target holds every kind of record, so a refused import that had cleared or changed part of
  // the workspace would be noticed.
  buildWorkspace(h);
  const json before = storedWorkspace(h);
  const auto stateBefore = h.store().snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = importText(h, c.text);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    // Checked after each case, so the trace names the file that changed something. The stored
    // workspace is compared once, after the loop.
    EXPECT_EQ(h.store().snapshot(), stateBefore);
  }
  EXPECT_EQ(storedWorkspace(h), before);
  EXPECT_EQ(storedPictureCount(h), 2u);
}

TEST(BackupRefusals, ChangesMadeWhileARefusedImportRanAreKept) {
  StoreHarness h(withoutSeeding());
  h.hydrate();
  const std::string id = h.store().addProject("Before");
  h.runPending();
  std::optional<BackupOutcome<BackupSummary>> outcome;
  importBackup(h.store(), "{broken", [&](BackupOutcome<BackupSummary> result) { outcome = std::move(result); });
  // A second import while the first runs is refused at once.
  std::optional<BackupOutcome<BackupSummary>> second;
  // The second outcome is checked before runPending, so this refusal has to arrive during the call
  // itself and not through the queue.
  importBackup(h.store(), "{}", [&](BackupOutcome<BackupSummary> result) { second = std::move(result); });
  ASSERT_TRUE(second && std::holds_alternative<std::string>(*second));
  // The rename happens while the first import is still undecided. That import is then refused, so
  // nothing is replaced and the change must reach storage.
  h.store().renameProject(id, "After");
  h.runPending();
  ASSERT_TRUE(outcome && std::holds_alternative<std::string>(*outcome));
  const LoadedWorkspace stored = h.reload();
  ASSERT_EQ(stored.projects.size(), 1u);
  EXPECT_EQ(stored.projects[0]->name, "After");
}

TEST(BackupFileName, IsTheUtcTimeToTheSecondWithHyphens) {
  // The 123 milliseconds are cut off, not rounded. Hyphens stand in for the colons of the time,
  // which Windows doesn't allow in file names.
  EXPECT_EQ(backupFileName(1'738'346'709'123), "veltra-backup-2025-01-31T18-05-09.json");
  EXPECT_EQ(backupFileName(0), "veltra-backup-1970-01-01T00-00-00.json");
}

}  // namespace
}  // namespace veltra
