/*
 * Keeps the account session as JSON text under one key of the meta table. Both functions only post
 * a job to the storage queue and return at once; a load reports through its callback, while a
 * failed store is just logged.
 */
#include "cloud/session_storage.h"

#include <cstdio>
#include <memory>

#include "core/entities.h"
#include "core/sqlite_database.h"
#include "core/sqlite_statement.h"
#include "core/storage_queue.h"
#include "core/storage_session.h"

namespace veltra {

void loadStoredSession(StorageQueue& storage, std::function<void(std::optional<AuthSession>)> done) {
  // Shared by the two closures: the storage job fills it, and the completion reads it afterwards.
  // It stays empty when there is no row.
  auto loaded = std::make_shared<std::optional<AuthSession>>();
  storage.post(
      [loaded](StorageSession& session) {
        SqliteStatement& select = session.database().cached("SELECT value FROM meta WHERE key = ?1");
        select.bind(1, kCloudSessionMetaKey);
        // Parsing runs with exceptions off, so broken text yields a discarded JSON value, which is
        // handed to sessionFromStoredJson.
        if (select.step()) {
          *loaded = sessionFromStoredJson(nlohmann::json::parse(select.columnView(0), nullptr, false));
        }
        // The statement is cached and used again, so it must not stay positioned on a row.
        select.reset();
      },
      [loaded, done = std::move(done)](std::exception_ptr error) {
        // A session that cannot be read counts as none.
        done(error ? std::nullopt : *loaded);
      });
}

void storeSession(StorageQueue& storage, const std::optional<AuthSession>& session) {
  // Serialized before posting: the job owns its text and does not depend on the caller's `session`
  // reference.
  const std::optional<std::string> text =
      session ? std::optional<std::string>(storedSessionJson(*session).dump()) : std::nullopt;
  storage.post(
      [text](StorageSession& storageSession) {
        SqliteDatabase& db = storageSession.database();
        if (text) {
          db.cached("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
              .bind(1, kCloudSessionMetaKey)
              .bind(2, *text)
              .run();
        } else {
          db.cached("DELETE FROM meta WHERE key = ?1").bind(1, kCloudSessionMetaKey).run();
        }
      },
      [](std::exception_ptr error) {
        if (error) std::fprintf(stderr, "[cloud] the account session could not be saved on this device\n");
      });
}

}  // namespace veltra
