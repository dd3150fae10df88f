#include "import_export/backup.h"

#include <iostream>
#include <memory>

#include "core/project_store.h"
#include "core/storage_error.h"
#include "core/storage_session.h"

namespace veltra {

namespace {

std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const StorageError& failure) {
    return std::string("storage failed: ") + failure.what();
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void exportBackup(ProjectStore& store, std::function<void(BackupOutcome<ExportedBackup>)> done) {
  auto exported = std::make_shared<ExportedBackup>();
  const Millis now = store.clock().nowMs();
  store.readStorage([exported, now](StorageSession& session) { *exported = exportJSON(session.database(), now); },
                    [exported, done = std::move(done)](std::exception_ptr error) {
                      if (error) {
                        const std::string message = messageOf(error);
                        std::cerr << "[backup] export failed: " << message << '\n';
                        return done(message);
                      }
                      done(std::move(*exported));
                    });
}

void importBackup(ProjectStore& store, std::string text, std::function<void(BackupOutcome<BackupSummary>)> done) {
  auto summary = std::make_shared<BackupSummary>();
  auto shared = std::make_shared<const std::string>(std::move(text));
  const Millis now = store.clock().nowMs();
  store.replaceWorkspace(
      [summary, shared, zone = store.deviceZone(), now](StorageSession& session) {
        *summary = importJSON(session.database(), *shared, zone, now);
      },
      [summary, done = std::move(done)](std::exception_ptr error) {
        if (error) {
          const std::string message = messageOf(error);
          std::cerr << "[backup] import failed: " << message << '\n';
          return done(message);
        }
        done(*summary);
      });
}

}  // namespace veltra
