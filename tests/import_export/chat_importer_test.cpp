/*
 * Runs the chat importer against a project store that starts empty and checks which projects and
 * folders an import leaves behind. The importer hands its work to an executor that merely queues
 * it, and the test thread drains that queue until the callback under test has filled an optional.
 * Callbacks run from the queue therefore touch the store and the test's locals on the test thread,
 * without locks of their own. The store has to be hydrated before the first import, which the
 * fixture's constructor does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/store_harness.h"
#include "import_export/chat_fixture.h"
#include "import_export/chat_import.h"

namespace veltra {
namespace {

using testing::chatFixture;
using testing::StoreHarness;

// The engine thread of these tests: work posted from the importer's worker
// waits here until the test runs it.
class PostedWork {
 public:
  // The returned function keeps a pointer to this object, so the queue must outlive any importer
  // that holds it. The fixture ensures that: the queue is a member, the importers are locals of a
  // test or helper.
  Executor executor() {
    return [this](std::function<void()> work) {
      {
        const std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
      }
      wake_.notify_one();
    };
  }

  // Runs posted work (and the store's storage completions) until `done`.
  void runUntil(StoreHarness& h, const std::function<bool()>& done) {
    // The deadline turns an answer that never comes into a failed test instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        // Waits in slices of 50 ms, so that done() and the deadline are looked at again even when
        // nothing is posted.
        if (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return !work_.empty(); })) continue;
        work = std::move(work_.front());
        work_.pop_front();
      }
      // Runs with the mutex released: work that posts more work would otherwise lock the same
      // mutex twice and deadlock.
      work();
      h.runPending();
    }
    // A failed ASSERT leaves this function but not the test that called it, so callers check their
    // optional again before using it.
    ASSERT_TRUE(done()) << "the importer never answered";
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
};

// Without the seeded content the tests can compare project and folder counts with exact numbers.
ProjectStoreOptions emptyWorkspace() {
  ProjectStoreOptions options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

// What the callback of importAll delivered. Inside an optional there are two levels: an empty
// optional means no answer yet, an empty failure means the import went through.
struct Imported {
  std::optional<ChatImportFailure> failure;
  ChatImportOutcome outcome;
};

class ChatImporterTest : public ::testing::Test {
 protected:
  ChatImporterTest() : h_(emptyWorkspace()) { h_.hydrate(); }

  // Imports a text and blocks until the answer is in. The lambda writes to a local by reference,
  // which works because runUntil keeps this frame alive while the callback runs.
  std::optional<Imported> importAll(std::string text, bool intoRoot = false, ShareFetchPolicy policy = chatGptSharePolicy()) {
    ChatImporter importer(h_.store(), posted_.executor(), std::move(policy));
    std::optional<Imported> imported;
    importer.importAll(std::move(text), intoRoot, {}, [&](std::optional<ChatImportFailure> failure, ChatImportOutcome outcome) {
      imported = Imported{failure, std::move(outcome)};
    });
    posted_.runUntil(h_, [&] { return imported.has_value(); });
    return imported;
  }

  StoreHarness h_;
  PostedWork posted_;
};

TEST_F(ChatImporterTest, AnExportBecomesAFolderOfProjects) {
  const auto imported = importAll(chatFixture("chatgpt-export.json"));
  ASSERT_TRUE(imported && !imported->failure);
  const auto& ids = imported->outcome.projectIds;
  ASSERT_EQ(ids.size(), 2u);

  const auto& folders = *h_.state().folders;
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->name, "ChatGPT chats");
  EXPECT_EQ(imported->outcome.folderId, folders[0]->id);

  const ProjectPtr trip = h_.state().findProject(ids[0]);
  ASSERT_TRUE(trip);
  EXPECT_EQ(trip->name, "Trip to Kazan");
  EXPECT_EQ(trip->folderId, folders[0]->id);
  const nlohmann::json document = trip->content.parse();
  EXPECT_EQ(document["content"][0]["content"][0]["text"], "Trip to Kazan");
  EXPECT_EQ(document["content"][1]["content"][0]["text"], "You");
  EXPECT_EQ(h_.state().findProject(ids[1])->name, "ChatGPT chat");
  // The project imported last becomes the active one.
  EXPECT_EQ(h_.state().settings.activeProjectId, ids[1]);
  EXPECT_TRUE(trip->tasks.empty());
}

TEST_F(ChatImporterTest, SelectedThreadsGoToTheRoot) {
  ChatImporter importer(h_.store(), posted_.executor());
  std::optional<ChatReadOutcome> read;
  importer.read(chatFixture("claude-export.json"), [&](ChatReadOutcome outcome) { read = std::move(outcome); });
  posted_.runUntil(h_, [&] { return read.has_value(); });
  ASSERT_FALSE(read->failure);
  ASSERT_EQ(read->threads->size(), 2u);

  std::optional<ChatImportOutcome> imported;
  std::size_t lastProgress = 0;
  // Imports by the id of the earlier read and by index: 1 picks the second of two threads, and no
  // folder id means the root.
  importer.import(read->readId, std::vector<std::size_t>{1}, std::nullopt,
                  [&](std::size_t converted, std::size_t total) { lastProgress = converted * 100 + total; },
                  [&](ChatImportOutcome outcome) { imported = std::move(outcome); });
  posted_.runUntil(h_, [&] { return imported.has_value(); });
  ASSERT_EQ(imported->projectIds.size(), 1u);
  // The last report was 1 converted of 1, packed as 1 * 100 + 1. The total counts the chosen
  // threads, not the two that were read.
  EXPECT_EQ(lastProgress, 101u);
  EXPECT_EQ(h_.state().findProject(imported->projectIds[0])->name, "Claude chat");
  EXPECT_FALSE(h_.state().findProject(imported->projectIds[0])->folderId);
  EXPECT_TRUE(h_.state().folders->empty());

  // An unknown read id is answered before import() returns, so the queue is not run here.
  std::optional<ChatImportOutcome> unknown;
  importer.import("chats-99", std::nullopt, std::nullopt, {}, [&](ChatImportOutcome outcome) { unknown = std::move(outcome); });
  ASSERT_TRUE(unknown && unknown->error);
}

TEST_F(ChatImporterTest, AnExportBrokenPartWayChangesNothing) {
  // A good import comes first, so that the counts compared below are not zero and a loss would
  // show as well as an addition.
  ASSERT_TRUE(importAll(chatFixture("chatgpt-export.json")));
  const std::size_t projects = h_.state().projects->size();
  const std::size_t folders = h_.state().folders->size();

  const std::string fixture = chatFixture("chatgpt-export.json");
  const std::size_t open = fixture.find('[');
  // Takes what lies between the outer brackets: for "[A,B]" the bracket is at 0 and the last one
  // at 4, which gives the 3 characters "A,B". Many complete conversations then precede the broken
  // one.
  const std::string conversations = fixture.substr(open + 1, fixture.rfind(']') - open - 1);
  std::string exported = "[";
  for (int copy = 0; copy < 50; ++copy) exported += conversations + ",";
  exported += R"({"title": "cut off here", "mapping": {"a": )";
  const auto imported = importAll(exported);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->failure, ChatImportFailure::ParseFailed);
  EXPECT_EQ(h_.state().projects->size(), projects);
  EXPECT_EQ(h_.state().folders->size(), folders);
}

TEST_F(ChatImporterTest, InputThatGivesNoChatChangesNothing) {
  // A Claude link is refused before anything is fetched; the others are not chats.
  struct Case {
    std::string text;
    ChatImportFailure failure;
  };
  // The rows share one store, so each also shows that the rows before it left nothing behind.
  for (const Case& c : {Case{"https://claude.ai/share/abc", ChatImportFailure::UrlForbidden},
                        Case{R"({"title": "neither", "messages": []})", ChatImportFailure::ParseFailed},
                        Case{R"([{"mapping": {"a": {"message": {"author": {"role": "system"}}}}}])",
                             ChatImportFailure::ParseFailed},
                        Case{"<html><body>no chat</body></html>", ChatImportFailure::ParseFailed}}) {
    const auto imported = importAll(c.text);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->failure, c.failure) << c.text;
    EXPECT_TRUE(h_.state().projects->empty()) << c.text;
    EXPECT_TRUE(h_.state().folders->empty()) << c.text;
  }
  EXPECT_EQ(chatFailureMessage(ChatImportFailure::ParseFailed),
            "Could not recognize the content. Paste a ChatGPT/Claude export JSON or share-page HTML.");
}

}  // namespace
}  // namespace veltra
