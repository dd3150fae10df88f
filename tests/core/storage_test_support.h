/*
 * Shared fixtures for the storage tests: a self-deleting directory, an executor the test drives by
 * hand, and builders for entities with predictable field values. Storage code posts completions
 * through the executor from whichever thread it runs on, and nothing executes until the test calls
 * runAll.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/entities.h"
#include "fake_time.h"  // FakeClock

namespace veltra::testing {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltra-storage-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; path_
    // copies the result before pattern goes away.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Collects completions posted to the engine; the test runs them as the engine
// thread would.
class ManualExecutor {
 public:
  Executor executor() {
    // The lambda holds a bare pointer, so this object must outlive every copy of the executor.
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(work));
      ++posted_;
    };
  }
  void runAll() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      // Work runs after the lock is released, so an item may post again without deadlocking; what
      // it posts waits for the next runAll.
      work.swap(pending_);
    }
    for (auto& item : work) item();
  }
  int posted() {
    std::lock_guard lock(mutex_);
    // Counts every post so far; runAll does not lower it.
    return posted_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  int posted_ = 0;
};

inline TaskPtr makeTask(const std::string& id, Millis createdAt = 1) {
  Task task;
  task.id = id;
  task.text = "Task " + id;
  task.markId = "m-" + id;
  task.createdAt = createdAt;
  return std::make_shared<const Task>(std::move(task));
}

inline Project makeProject(const std::string& id, Millis createdAt = 1) {
  Project project;
  project.id = id;
  project.name = "Project " + id;
  project.content = JsonText(R"({"type":"doc","content":[{"type":"paragraph"}]})");
  project.createdAt = createdAt;
  project.updatedAt = createdAt;
  return project;
}

inline Folder makeFolder(const std::string& id, std::optional<std::string> parentId = std::nullopt,
                         Millis createdAt = 1) {
  Folder folder;
  folder.id = id;
  folder.name = "Folder " + id;
  folder.parentId = std::move(parentId);
  folder.createdAt = createdAt;
  return folder;
}

}  // namespace veltra::testing
