/*
 * Tests the queue that runs storage jobs on a thread of its own and hands each outcome to an
 * executor. A job receives the session; its completion receives a null exception pointer on
 * success or the exception that stopped it. With the manual executor completions wait until
 * runAll, so tests drain the queue first and run the engine second.
 */
#include "core/storage_queue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/storage_error.h"
#include "core/storage_session.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

// Binary mode gives the exact bytes, so a file can be compared before and after a failed opening.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StorageQueue, RunsJobsInOrderOnOneThreadAndReportsExceptions) {
  testing::TempDir dir;
  testing::FakeClock clock;
  testing::ManualExecutor engine;
  std::vector<int> ran;
  std::vector<std::string> outcomes;
  std::thread::id storageThread;
  {
    StorageQueue queue(dir.file("veltra.db"), engine.executor(), clock);
    for (int index = 0; index < 5; ++index) {
      // The index is captured by value because the loop has usually moved on when the job runs;
      // the other variables outlive the queue and are shared by reference.
      queue.post(
          [&, index](StorageSession&) {
            // The first job notes its thread and the later ones compare theirs with it.
            if (index == 0) storageThread = std::this_thread::get_id();
            EXPECT_EQ(std::this_thread::get_id(), storageThread);
            ran.push_back(index);
            // The exception reaches the completion of this job alone; jobs three and four still
            // run.
            if (index == 2) throw std::runtime_error("job two failed");
          },
          [&, index](std::exception_ptr error) {
            if (!error) {
              outcomes.push_back(std::to_string(index) + " ok");
              return;
            }
            try {
              std::rethrow_exception(error);
            } catch (const std::exception& e) {
              outcomes.push_back(std::to_string(index) + " " + e.what());
            }
          });
    }
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(outcomes.empty());  // completions wait for the engine thread
    engine.runAll();
  }
  EXPECT_NE(storageThread, std::this_thread::get_id());
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"0 ok", "1 ok", "2 job two failed", "3 ok", "4 ok"}));
}

TEST(StorageQueue, DestructorFinishesQueuedJobs) {
  testing::TempDir dir;
  testing::FakeClock clock;
  testing::ManualExecutor engine;
  int ran = 0;
  {
    // The inner scope destroys the queue without a drain, so the final count of 20 rests on the
    // destructor.
    StorageQueue queue(dir.file("veltra.db"), engine.executor(), clock);
    for (int index = 0; index < 20; ++index) {
      queue.post([&](StorageSession& session) {
        session.repository().setMeta("counter", ran);
        ++ran;
      });
    }
  }
  EXPECT_EQ(ran, 20);
}

TEST(StorageQueue, OpeningFailureFailsTheJobKeepsTheFileAndIsRetried) {
  testing::TempDir dir;
  testing::FakeClock clock;
  testing::ManualExecutor engine;
  const auto path = dir.file("veltra.db");
  // 8192 equal bytes, which SQLite does not accept as a database.
  const std::string garbage(8192, '\x7f');
  std::ofstream(path, std::ios::binary) << garbage;

  StorageQueue queue(path, engine.executor(), clock);
  std::vector<bool> failedAsStorageError;
  // A start value that no successful load here produces, so the final 0 proves that the second job
  // ran.
  std::size_t loadedProjects = 99;
  const auto load = [&] {
    queue.post(
        [&](StorageSession& session) {
          loadedProjects = session.repository().loadAll().projects.size();
        },
        [&](std::exception_ptr error) {
          bool storageError = false;
          try {
            if (error) std::rethrow_exception(error);
          } catch (const StorageError&) {
            storageError = true;
          }
          failedAsStorageError.push_back(storageError);
        });
    queue.drain();
    engine.runAll();
  };

  load();
  EXPECT_EQ(failedAsStorageError, std::vector<bool>{true});
  EXPECT_EQ(readFile(path), garbage);

  // With the bad file gone, the same queue must open a new database for the next job; the first
  // failure is not remembered.
  std::filesystem::remove(path);
  load();
  EXPECT_EQ(failedAsStorageError, (std::vector<bool>{true, false}));
  EXPECT_EQ(loadedProjects, 0u);
}

TEST(StorageQueue, UnreadablePathFailsWithoutCreatingAnything) {
  testing::TempDir dir;
  testing::FakeClock clock;
  testing::ManualExecutor engine;
  std::ofstream(dir.file("plain-file")) << "x";
  StorageQueue queue(dir.file("plain-file") / "veltra.db", engine.executor(), clock);
  std::exception_ptr failure;
  queue.post([](StorageSession& session) { session.repository(); },
             [&](std::exception_ptr error) { failure = error; });
  queue.drain();
  engine.runAll();
  // Rethrowing a null exception pointer is undefined, so the test must stop here if no failure
  // arrived.
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), StorageError);
  EXPECT_EQ(readFile(dir.file("plain-file")), "x");
}

}  // namespace
}  // namespace veltra
