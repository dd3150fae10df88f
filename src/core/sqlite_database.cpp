#include "core/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "core/storage_error.h"

namespace veltra {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// A null handle means SQLite could not even allocate the connection, so there is no message to ask
// it for.
[[noreturn]] void failOn(sqlite3* db, std::string_view context) {
  throw StorageError(std::string(context) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
                     db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

}  // namespace

// The v2 close waits for outstanding statements, so one obtained from prepare may be finalised
// after this object is gone.
void SqliteDatabase::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteDatabase::SqliteDatabase(sqlite3* db) : db_(db) {}
SqliteDatabase::SqliteDatabase(SqliteDatabase&&) noexcept = default;
SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    // The cached statements belong to the old connection, which the next line closes, so they are
    // finalised first.
    cache_.clear();
    db_ = std::move(other.db_);
    cache_ = std::move(other.cache_);
  }
  return *this;
}
SqliteDatabase::~SqliteDatabase() { cache_.clear(); }

SqliteDatabase SqliteDatabase::open(const std::filesystem::path& path) {
  // The workspace (settings included) is private to the user: a new file is
  // made owner-only before SQLite creates it; its journals take the same mode.
  if (const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
    ::close(fd);
  }
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Takes ownership before the result is checked, because a failed open usually still yields a
  // handle that must be closed.
  SqliteDatabase database(raw);
  if (code != SQLITE_OK) failOn(raw, "cannot open " + path.string());
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Reading the schema first makes a file that is not a database fail before
  // anything (such as the journal mode) could be written to it.
  database.execute("SELECT count(*) FROM sqlite_master");
  database.execute("PRAGMA journal_mode=WAL");
  database.execute("PRAGMA synchronous=NORMAL");
  return database;
}

void SqliteDatabase::execute(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a view does not promise.
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    throw StorageError(error + " (" + text + ")", sqlite3_extended_errcode(db_.get()));
  }
}

// Compiles only the first statement in the text; anything after it is ignored, unlike in execute.
SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    failOn(db_.get(), "cannot prepare " + std::string(sql));
  }
  return SqliteStatement(statement);
}

// Keyed by the exact SQL text, so asking for the same text again resets a statement that may still
// be stepping through rows. The reference survives later insertions, since the map does not move
// its elements.
SqliteStatement& SqliteDatabase::cached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    it = cache_.emplace(sql, prepare(sql)).first;
  } else {
    it->second.reset();
  }
  return it->second;
}

int SqliteDatabase::userVersion() {
  SqliteStatement statement = prepare("PRAGMA user_version");
  const int version = statement.step() ? static_cast<int>(statement.columnInt(0)) : 0;
  return version;
}

void SqliteDatabase::setUserVersion(int version) {
  execute("PRAGMA user_version=" + std::to_string(version));
}

std::int64_t SqliteDatabase::changes() const { return sqlite3_changes64(db_.get()); }

// Nested scopes share one savepoint name. SQLite picks the newest match, so scopes must end in
// reverse order of their start.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
  db_.execute("SAVEPOINT veltra_tx");
}

SqliteTransaction::~SqliteTransaction() {
  if (!open_) return;
  try {
    // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE must follow to remove it.
    db_.execute("ROLLBACK TO veltra_tx; RELEASE veltra_tx");
  } catch (const StorageError& error) {
    std::fprintf(stderr, "[storage] rollback failed: %s\n", error.what());
  }
}

void SqliteTransaction::commit() {
  db_.execute("RELEASE veltra_tx");
  // Cleared only after the release succeeds; if that throws, the destructor still rolls back.
  open_ = false;
}

}  // namespace veltra
