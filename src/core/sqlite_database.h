#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/sqlite_statement.h"

struct sqlite3;

namespace veltra {

// An open SQLite connection, used by one thread at a time. Errors throw
// StorageError.
class SqliteDatabase {
 public:
  // Opens (creating if needed) the database file in WAL mode with
  // synchronous=NORMAL, which survives the process being killed. A file that
  // is not a database fails here and is left untouched.
  static SqliteDatabase open(const std::filesystem::path& path);

  SqliteDatabase(SqliteDatabase&&) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&&) noexcept;
  ~SqliteDatabase();

  // Runs one or more statements that return no rows.
  void execute(std::string_view sql);
  SqliteStatement prepare(std::string_view sql);
  // A statement kept for the life of the connection, reset and unbound.
  SqliteStatement& cached(const std::string& sql);

  int userVersion();
  void setUserVersion(int version);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;

  sqlite3* handle() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  explicit SqliteDatabase(sqlite3* db);

  std::unique_ptr<sqlite3, Closer> db_;
  // Destroyed before db_, so every statement is finalised before closing.
  std::unordered_map<std::string, SqliteStatement> cache_;
};

// A transaction as a scope: rolled back unless committed. Nests (as
// savepoints), so a multi-table call stays one unit inside a larger one.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void commit();

 private:
  SqliteDatabase& db_;
  bool open_ = true;
};

}  // namespace veltra
