// Kills a real child process in the middle of a burst of store operations and
// checks that every write the storage thread had finished survives, and that
// the database is intact.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <deque>
#include <mutex>
#include <set>
#include <string>

#include <gtest/gtest.h>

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

// The child: adds tasks (and completes every other earlier one) as fast as it
// can. After each operation it queues a marker job; since the storage thread
// runs jobs in order, the marker reaching the pipe proves the operation's write
// had finished. Never returns.
[[noreturn]] void runBurst(const std::filesystem::path& database, int ackFd) {
  testing::FakeClock clock;
  FakeTimerSource timers(&clock);
  CompletionQueue completions;
  StorageQueue queue(database, completions.executor(), clock);
  ToastStore toasts(timers);
  ProjectStoreOptions options;
  options.seedEmptyWorkspace = false;
  options.deviceZone = [] { return std::string("UTC"); };
  ProjectStore store(queue, clock, timers, toasts, options);
  store.hydrate();
  queue.drain();
  completions.runAll();
  const std::string projectId = store.addProject("Burst");

  for (int i = 0; i < 200000; ++i) {
    clock.advance(1);
    store.addTask(projectId, taskIdFor(i), "Task " + std::to_string(i), "mark-" + std::to_string(i));
    if (i % 2 == 1) {
      TaskPatch done;
      done.status = TaskStatus::Done;
      store.updateTaskDetails(projectId, taskIdFor(i - 1), done);
    }
    queue.post([ackFd, i](StorageSession&) {
      const std::string line = std::to_string(i) + "\n";
      if (::write(ackFd, line.data(), line.size()) < 0) ::_exit(3);
    });
    completions.runAll();
  }
  ::_exit(0);
}

TEST(StoreDurability, KillingTheProcessKeepsEveryFinishedWriteAndAnIntactDatabase) {
  TempDir dir;
  const auto database = dir.file("veltra.db");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    runBurst(database, fds[1]);
  }
  ::close(fds[1]);

  // Read acknowledgements until enough operations have finished, then kill the
  // child without warning while it is still writing.
  FILE* acks = ::fdopen(fds[0], "r");
  ASSERT_NE(acks, nullptr);
  int lastAcked = -1;
  int value = 0;
  while (lastAcked < 1500 && std::fscanf(acks, "%d", &value) == 1) lastAcked = value;
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
  // Acknowledgements already in the pipe were finished too.
  while (std::fscanf(acks, "%d", &value) == 1) lastAcked = value;
  std::fclose(acks);
  ASSERT_GE(lastAcked, 1500);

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

}  // namespace
}  // namespace veltra
