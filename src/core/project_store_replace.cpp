/*
 * Runs storage jobs that read the whole workspace or replace it. Both flush buffered edits first,
 * so the job follows the writes already made; a replacement is then read back and taken into the
 * state.
 */
#include <iostream>
#include <stdexcept>

#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"

namespace veltra {

void ProjectStore::readStorage(StorageJob read, ErrorDone done) {
  buffered_.flushPendingWrites();
  persistence_.queue().post(std::move(read), std::move(done));
}

void ProjectStore::replaceWorkspace(StorageJob replace, ErrorDone done) {
  // A second replacement is refused through its callback, before anything is flushed.
  if (persistence_.replacing()) {
    if (done) done(std::make_exception_ptr(std::runtime_error("the workspace is being replaced already")));
    return;
  }
  buffered_.flushPendingWrites();
  auto loaded = std::make_shared<LoadedWorkspace>();
  // Kept apart from the job's own error, so the completion can tell a failed replacement from a
  // failed reload.
  auto loadError = std::make_shared<std::exception_ptr>();
  persistence_.replaceStorage(
      [replace = std::move(replace), loaded, loadError](StorageSession& session) {
        replace(session);
        // The replacement stands even if reading it back fails.
        try {
          *loaded = session.repository().loadAll();
        } catch (...) {
          *loadError = std::current_exception();
        }
      },
      [this, loaded, loadError, done = std::move(done)](std::exception_ptr error) {
        // If the replacement itself failed, the state and the buffered edits stay as they are.
        if (!error) {
          // Documents typed meanwhile belong to the replaced workspace.
          buffered_.restore({});
          if (*loadError) {
            std::cerr << "[store] the replaced workspace could not be loaded\n";
            StoreState next = draft();
            next.hydrationError = true;
            commit(std::move(next));
            error = *loadError;
          } else {
            takeInWorkspace(*loaded, /*reloadEditors=*/true);  // open editors show the new bodies
          }
        }
        if (done) done(error);
      });
}

}  // namespace veltra
