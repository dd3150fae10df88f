// State patches computed from before/after states by pointer identity.
#include <gtest/gtest.h>

#include "host/state_events.h"

namespace veltra {
namespace {

// Each call makes a new record, so two calls with equal values still give two different pointers.
// Patches compare pointers, which makes this the way to stand for an edited record.
ProjectPtr project(const std::string& id, const std::string& name) {
  Project p;
  p.id = id;
  p.name = name;
  // The body is there so that the tests can show it is left out of patches and snapshots.
  p.content = JsonText(R"({"type":"doc","content":[]})");
  return std::make_shared<const Project>(std::move(p));
}

FolderPtr folder(const std::string& id) {
  Folder f;
  f.id = id;
  f.name = id;
  return std::make_shared<const Folder>(std::move(f));
}

// Wraps the records in a new list each time. The records themselves stay shared, so states built
// from the same pointers differ only in the list object.
StoreState withProjects(ProjectList projects) {
  StoreState state = StoreState::initial("en");
  state.projects = std::make_shared<const ProjectList>(std::move(projects));
  return state;
}

class StatePatchTest : public ::testing::Test {
 protected:
  // Tests put these same pointers into the before and after states to say that a record did not
  // change.
  ProjectPtr a_ = project("a", "A");
  ProjectPtr b_ = project("b", "B");
  ProjectPtr c_ = project("c", "C");
};

TEST_F(StatePatchTest, UnchangedStateGivesAnEmptyPatch) {
  const StoreState state = withProjects({a_, b_});
  EXPECT_TRUE(statePatchJson(state, state).empty());
  // A new list holding the same records is no change either.
  EXPECT_TRUE(statePatchJson(state, withProjects({a_, b_})).empty());
}

TEST_F(StatePatchTest, ReplacedRecordIsUpsertedWithoutOrder) {
  // Same id but a new pointer: the record counts as changed, while the sequence of ids stays a, b,
  // c and needs no order.
  const auto renamed = project("b", "B2");
  const auto patch = statePatchJson(withProjects({a_, b_, c_}), withProjects({a_, renamed, c_}));
  ASSERT_EQ(patch.size(), 1u);
  ASSERT_EQ(patch["projects"]["upsert"].size(), 1u);
  EXPECT_EQ(patch["projects"]["upsert"][0]["name"], "B2");
  EXPECT_EQ(patch["projects"]["upsert"][0]["accentColor"], "#7c3aed");  // "b" hashes to 98, entry 0
  EXPECT_FALSE(patch["projects"].contains("order"));
  EXPECT_FALSE(patch["projects"]["upsert"][0].contains("content"));
  EXPECT_TRUE(patch["projects"]["upsert"][0].contains("tasks"));
}

TEST_F(StatePatchTest, AddedRemovedAndMovedRecordsCarryTheNewOrder) {
  struct Case {
    const char* name;
    ProjectList before;
    ProjectList after;
    std::vector<std::string> upserted;
    std::vector<std::string> removed;
    std::vector<std::string> order;
  };
  // In the reorder case the same three pointers only change places, so nothing is upserted or
  // removed and the order alone tells the page what happened.
  const std::vector<Case> cases = {
      {"append", {a_, b_}, {a_, b_, c_}, {"c"}, {}, {"a", "b", "c"}},
      {"remove", {a_, b_, c_}, {a_, c_}, {}, {"b"}, {"a", "c"}},
      {"reorder", {a_, b_, c_}, {c_, a_, b_}, {}, {}, {"c", "a", "b"}},
      {"swap one for another", {a_, b_}, {a_, c_}, {"c"}, {"b"}, {"a", "c"}},
      {"remove all", {a_}, {}, {}, {"a"}, {}},
  };
  for (const auto& c : cases) {
    const auto patch = statePatchJson(withProjects(c.before), withProjects(c.after));
    const auto& list = patch["projects"];
    std::vector<std::string> upserted;
    // The patch leaves out "upsert" and "remove" when they would be empty, so both are read with
    // an empty default.
    for (const auto& record : list.value("upsert", nlohmann::json::array())) {
      upserted.push_back(record["id"]);
    }
    EXPECT_EQ(upserted, c.upserted) << c.name;
    EXPECT_EQ(list.value("remove", std::vector<std::string>{}), c.removed) << c.name;
    // The order is read without a default because every case here must send one. After "remove
    // all" it is an empty array.
    EXPECT_EQ(list["order"].get<std::vector<std::string>>(), c.order) << c.name;
  }
}

// Lists edited in place share most chunks with the list before: the patch
// still holds exactly the records that changed, wherever they sit.
TEST_F(StatePatchTest, EditsOfALongListThatShareChunksPatchOnlyWhatChanged) {
  ProjectList many;
  for (int i = 0; i < 300; ++i) many.push_back(project("p" + std::to_string(i), "P"));
  const StoreState before = withProjects(many);

  // Edits are made on copies, since the before state and the later edits in this test rely on the
  // untouched list.
  ProjectList renamed = many;
  renamed.set(0, project("p0", "first"));
  // Index 299 is the last record. Changing both ends checks that the comparison runs over the
  // whole list and reports changes in list order.
  renamed.set(299, project("p299", "last"));
  auto patch = statePatchJson(before, withProjects(renamed));
  std::vector<std::string> names;
  for (const auto& record : patch["projects"]["upsert"]) names.push_back(record["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "last"}));
  EXPECT_FALSE(patch["projects"].contains("order"));

  ProjectList inserted = many;
  inserted.insert(150, c_);
  patch = statePatchJson(before, withProjects(inserted));
  // The 150 records behind the new one each moved by one place, yet only the new record is sent.
  // The order, now 301 ids long, carries the shift.
  ASSERT_EQ(patch["projects"]["upsert"].size(), 1u);
  EXPECT_EQ(patch["projects"]["upsert"][0]["id"], "c");
  ASSERT_EQ(patch["projects"]["order"].size(), 301u);
  EXPECT_EQ(patch["projects"]["order"][150], "c");

  ProjectList removed = many;
  removed.erase(7);
  patch = statePatchJson(before, withProjects(removed));
  EXPECT_EQ(patch["projects"]["remove"], nlohmann::json::array({"p7"}));
  EXPECT_FALSE(patch["projects"].contains("upsert"));
}

TEST_F(StatePatchTest, SettingsAndFlagsAppearOnlyWhenChanged) {
  StoreState before = withProjects({a_});
  // The copy shares its project list with the state before, so the patch must have no "projects"
  // key.
  StoreState after = before;
  after.settings.theme = Theme::Dark;
  after.hydrated = true;
  after.remoteSyncTick = 3;
  auto patch = statePatchJson(before, after);
  EXPECT_EQ(patch["settings"]["theme"], "dark");
  EXPECT_EQ(patch["hydrated"], true);
  EXPECT_EQ(patch["remoteSyncTick"], 3);
  EXPECT_FALSE(patch.contains("hydrationError"));
  EXPECT_FALSE(patch.contains("projects"));

  StoreState folders = before;
  folders.trashedFolders = std::make_shared<const FolderList>(FolderList{folder("f")});
  patch = statePatchJson(before, folders);
  // One key in all: the flags and settings changed in the first half must not show, because this
  // state was copied from the untouched one.
  EXPECT_EQ(patch.size(), 1u);
  EXPECT_EQ(patch["trashedFolders"]["upsert"][0]["id"], "f");
}

TEST(StateSnapshotTest, SnapshotHoldsEveryListWithoutBodies) {
  StoreState state = withProjects({project("p", "P")});
  state.folders = std::make_shared<const FolderList>(FolderList{folder("f")});
  const auto snapshot = stateSnapshotJson(state);
  for (const char* key : {"projects", "folders", "trashedProjects", "trashedFolders", "settings",
                          "remoteSyncTick", "hydrated", "hydrationError"}) {
    EXPECT_TRUE(snapshot.contains(key)) << key;
  }
  // In a snapshot a list is a plain array of records, unlike a patch, where it is an object with
  // upsert, remove and order.
  EXPECT_EQ(snapshot["projects"][0]["id"], "p");
  EXPECT_FALSE(snapshot["projects"][0].contains("content"));
  // The default colour comes picked: "p" hashes to 112, the palette's entry 0.
  EXPECT_EQ(snapshot["projects"][0]["accentColor"], "#7c3aed");
  EXPECT_EQ(snapshot["folders"][0]["id"], "f");
  // An empty list is still sent as an array, not as null.
  EXPECT_TRUE(snapshot["trashedProjects"].is_array());
}

TEST(WireTextTest, InvalidUtf8IsReplacedInsteadOfFailing) {
  // The byte 0xFF never occurs in valid UTF-8, and the JSON library's default dump throws on it.
  // The space after it also ends the hex escape, which would otherwise take in the "b".
  const nlohmann::json message = {{"name", std::string("bad \xff byte")}};
  EXPECT_NO_THROW(wireText(message));
  EXPECT_NE(wireText(message).find("bad "), std::string::npos);
}

}  // namespace
}  // namespace veltra
