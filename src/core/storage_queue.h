#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/clock.h"

namespace veltra {

class StorageSession;  // storage_session.h: the state owned by the storage thread

// Name of the database file inside the data directory.
inline constexpr const char* kDatabaseFileName = "veltra.db";

// The storage thread: one thread owning the SQLite connection, running jobs in
// the order they were posted. The database is opened (and upgraded) by the
// first job that needs it; if opening fails, that job fails and the next job
// tries again.
//
// `done` runs on the engine thread through the executor, with a null pointer
// on success or the exception the job threw.
class StorageQueue {
 public:
  using Job = std::function<void(StorageSession&)>;
  using Done = std::function<void(std::exception_ptr error)>;

  StorageQueue(std::filesystem::path databasePath, Executor engine, const Clock& clock);
  ~StorageQueue();  // finishes every queued job, then joins the thread
  StorageQueue(const StorageQueue&) = delete;
  StorageQueue& operator=(const StorageQueue&) = delete;

  void post(Job job, Done done = {});

  // Blocks the caller until every job posted before the call has run. Its
  // `done` callbacks have been handed to the executor by then. Never call it
  // from a job.
  void drain();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veltra
