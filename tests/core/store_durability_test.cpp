// Kills a real child process in the middle of a burst of store operations and
// checks that every write the storage thread had finished survives, and that
// the database is intact.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "core/project_store.h"
#include "core/repository.h"
#include "core/sqlite_database.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"
#include "core/toast_store.h"
#include "fake_time.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using testing::FakeTimerSource;
using testing::TempDir;

// Completions the storage thread hands to the "engine"; the child runs them on
// its main thread between operations, as the engine loop would.
struct CompletionQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> items;

  Executor executor() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex);
      items.push_back(std::move(work));
    };
  }
  void runAll() {
    std::deque<std::function<void()>> ready;
    {
      std::lock_guard lock(mutex);
      ready.swap(items);
    }
    for (auto& work : ready) work();
  }
};

std::string taskIdFor(int i) { return "task-" + std::to_string(i); }

// The engine of a child process: a store over the database whose storage
// completions run on the child's main thread between operations.
struct ChildEngine {
  explicit ChildEngine(const std::filesystem::path& database)
      : queue(database, completions.executor(), clock),
        toasts(timers),
        store(queue, clock, timers, toasts, options()) {
    store.hydrate();
    queue.drain();
    completions.runAll();
  }
  static ProjectStoreOptions options() {
    ProjectStoreOptions options;
    options.seedEmptyWorkspace = false;
    options.deviceZone = [] { return std::string("UTC"); };
    return options;
  }
  // Queues a marker job; since the storage thread runs jobs in order, the
  // marker reaching the pipe proves every earlier write had finished.
  void acknowledge(int ackFd, int step) {
    queue.post([ackFd, step](StorageSession&) {
      const std::string line = std::to_string(step) + "\n";
      if (::write(ackFd, line.data(), line.size()) < 0) ::_exit(3);
    });
    completions.runAll();
  }

  testing::FakeClock clock;
  FakeTimerSource timers{&clock};
  CompletionQueue completions;
  StorageQueue queue;
  ToastStore toasts;
  ProjectStore store;
};

// Forks a child running `burst` (given the acknowledgement pipe; it never
// returns), reads acknowledgements until `enough`, kills the child without
// warning while it is still writing and returns the last acknowledged step
// (acknowledgements already in the pipe were finished too).
int killAfterAcknowledged(const std::function<void(int ackFd)>& burst, int enough) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  EXPECT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    burst(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  FILE* acks = ::fdopen(fds[0], "r");
  EXPECT_NE(acks, nullptr);
  int lastAcked = -1;
  int value = 0;
  while (lastAcked < enough && std::fscanf(acks, "%d", &value) == 1) lastAcked = value;
  EXPECT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
  while (std::fscanf(acks, "%d", &value) == 1) lastAcked = value;
  std::fclose(acks);
  return lastAcked;
}

// The workspace as a new engine finds it, and SQLite's integrity check.
std::pair<LoadedWorkspace, std::string> loadAfterKill(const std::filesystem::path& database) {
  testing::FakeClock clock;
  CompletionQueue completions;
  StorageQueue queue(database, completions.executor(), clock);
  LoadedWorkspace loaded;
  std::string integrity;
  queue.post([&](StorageSession& session) {
    loaded = session.repository().loadAll();
    auto check = session.database().prepare("PRAGMA integrity_check");
    while (check.step()) integrity += check.columnText(0);
  });
  queue.drain();
  return {std::move(loaded), std::move(integrity)};
}

// The child: adds tasks (and completes every other earlier one) as fast as it
// can, acknowledging each operation.
[[noreturn]] void runBurst(const std::filesystem::path& database, int ackFd) {
  ChildEngine engine(database);
  ProjectStore& store = engine.store;
  const std::string projectId = store.addProject("Burst");
  for (int i = 0; i < 200000; ++i) {
    engine.clock.advance(1);
    store.addTask(projectId, taskIdFor(i), "Task " + std::to_string(i),
                  "mark-" + std::to_string(i));
    if (i % 2 == 1) {
      TaskPatch done;
      done.status = TaskStatus::Done;
      store.updateTaskDetails(projectId, taskIdFor(i - 1), done);
    }
    engine.acknowledge(ackFd, i);
  }
  ::_exit(0);
}

TEST(StoreDurability, KillingTheProcessKeepsEveryFinishedWriteAndAnIntactDatabase) {
  TempDir dir;
  const auto database = dir.file("veltra.db");
  const int lastAcked = killAfterAcknowledged([&](int ackFd) { runBurst(database, ackFd); }, 1500);
  ASSERT_GE(lastAcked, 1500);

  const auto [loaded, integrity] = loadAfterKill(database);
  EXPECT_EQ(integrity, "ok");
  ASSERT_EQ(loaded.projects.size(), 1u);
  std::map<std::string, TaskPtr> stored;
  for (const auto& task : loaded.projects.front()->tasks) stored[task->id] = task;
  for (int i = 0; i <= lastAcked; ++i) {
    const auto found = stored.find(taskIdFor(i));
    ASSERT_NE(found, stored.end()) << "acknowledged task " << i << " was lost";
    // Every odd operation completed the task before it.
    const bool completedBeforeAck = i % 2 == 0 && i + 1 <= lastAcked;
    if (completedBeforeAck) {
      EXPECT_EQ(found->second->status, TaskStatus::Done) << "completion of task " << i << " lost";
    }
  }
}

// The child for the many-row jobs: each round builds a folder with twenty
// sub-folders holding a project each, deletes it moving its contents up,
// builds another such folder, deletes it with its contents and empties the
// trash, then acknowledges the round.
[[noreturn]] void runFolderRounds(const std::filesystem::path& database, int ackFd) {
  ChildEngine engine(database);
  ProjectStore& store = engine.store;
  const auto folderOfTwenty = [&](int round) {
    const std::string parent = store.addFolder("Round " + std::to_string(round));
    for (int i = 0; i < 20; ++i) {
      const std::string child = store.addFolder("Child " + std::to_string(i), parent);
      store.moveProjectToFolder(store.addProject("Project " + std::to_string(i)), child);
    }
    engine.completions.runAll();
    return parent;
  };
  for (int round = 0; round < 100000; ++round) {
    engine.clock.advance(1);
    store.deleteFolder(folderOfTwenty(round), FolderDeleteMode::Detach);
    store.deleteFolder(folderOfTwenty(round), FolderDeleteMode::Cascade);
    store.emptyTrash();
    engine.acknowledge(ackFd, round);
  }
  ::_exit(0);
}

TEST(StoreDurability, KillingTheProcessDuringManyRowJobsLeavesNoneHalfDone) {
  TempDir dir;
  const auto database = dir.file("veltra.db");
  ASSERT_GE(killAfterAcknowledged([&](int ackFd) { runFolderRounds(database, ackFd); }, 20), 20);

  const auto [loaded, integrity] = loadAfterKill(database);
  EXPECT_EQ(integrity, "ok");
  std::set<std::string> liveFolders;
  for (const auto& folder : loaded.folders) liveFolders.insert(folder->id);
  // A job cut short would leave a folder or project under a trashed (or
  // deleted) parent, or a trash half emptied.
  for (const auto& folder : loaded.folders) {
    if (folder->parentId) {
      EXPECT_TRUE(liveFolders.contains(*folder->parentId)) << folder->name << " lost its parent";
    }
  }
  for (const auto& project : loaded.projects) {
    if (project->folderId) {
      EXPECT_TRUE(liveFolders.contains(*project->folderId)) << project->name << " lost its folder";
    }
  }
  const std::size_t trashedRounds = loaded.trashedProjects.size() / 20;
  EXPECT_EQ(loaded.trashedProjects.size() % 20, 0u) << "a trash half emptied or half filled";
  // The folder a round deleted moving its contents up may wait there too.
  EXPECT_GE(loaded.trashedFolders.size(), trashedRounds * 21) << "a trash half emptied";
  EXPECT_LE(loaded.trashedFolders.size(), trashedRounds * 21 + 1) << "a trash half emptied";
}

}  // namespace
}  // namespace veltra
