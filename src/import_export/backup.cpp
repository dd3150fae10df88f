/*
 * Runs backup export and import on the store's storage and reports the outcome. Each operation
 * gives the store a job that works on the session's database and a callback that receives the
 * error, if there was one; a shared object carries the job's result from the first to the second.
 * On an error that object is ignored, and the logged message also goes to `done`.
 */
#include "import_export/backup.h"

#include <iostream>
#include <memory>

#include "core/project_store.h"
#include "core/storage_session.h"
#include "import_export/failure_message.h"

namespace veltra {

void exportBackup(ProjectStore& store, std::function<void(BackupOutcome<ExportedBackup>)> done) {
  auto exported = std::make_shared<ExportedBackup>();
  const Millis now = store.clock().nowMs();
  store.readStorage([exported, now](StorageSession& session) { *exported = exportJSON(session.database(), now); },
                    [exported, done = std::move(done)](std::exception_ptr error) {
                      if (error) {
                        const std::string message = failureMessage(error);
                        std::cerr << "[backup] export failed: " << message << '\n';
                        return done(message);
                      }
                      done(std::move(*exported));
                    });
}

void importBackup(ProjectStore& store, std::string text, std::function<void(BackupOutcome<BackupSummary>)> done) {
  auto summary = std::make_shared<BackupSummary>();
  // Held by pointer, so copying the job does not copy the whole backup text.
  auto shared = std::make_shared<const std::string>(std::move(text));
  const Millis now = store.clock().nowMs();
  store.replaceWorkspace(
      [summary, shared, zone = store.deviceZone(), now](StorageSession& session) {
        *summary = importJSON(session.database(), *shared, zone, now);
      },
      [summary, done = std::move(done)](std::exception_ptr error) {
        if (error) {
          const std::string message = failureMessage(error);
          std::cerr << "[backup] import failed: " << message << '\n';
          return done(message);
        }
        done(*summary);
      });
}

}  // namespace veltra
