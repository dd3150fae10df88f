/*
 * Owns one prepared statement and carries it through binding, stepping and reading columns. Values
 * are bound first, step then moves to a row, and the column readers are meaningful only while step
 * has returned true. Reaching the end or failing resets the statement but keeps its bindings;
 * reset also clears them. Errors from binding and stepping go through fail, which throws with the
 * SQL text attached.
 */
#include "core/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

#include "core/storage_error.h"

namespace veltra {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

// The source is left null, which sqlite3_finalize accepts, so its destructor does nothing.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

// With a null statement there is no connection to ask, so the message and code come from the
// argument instead.
void SqliteStatement::fail(int code) const {
  sqlite3* db = sqlite3_db_handle(statement_);
  const char* sql = sqlite3_sql(statement_);
  throw StorageError(
      std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + " (" + (sql ? sql : "") + ")",
      db ? sqlite3_extended_errcode(db) : code);
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  if (const int code = sqlite3_bind_null(statement_, index); code != SQLITE_OK) fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (const int code = sqlite3_bind_int64(statement_, index, value); code != SQLITE_OK) fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
  if (const int code = sqlite3_bind_double(statement_, index, value); code != SQLITE_OK) fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view value) {
  // The length is passed explicitly, so the view needs no terminator. SQLite binds NULL, not empty
  // text, when the data pointer is null.
  const int code = sqlite3_bind_text64(statement_, index, value.data(), value.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) fail(code);
  return *this;
}

bool SqliteStatement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) {
    sqlite3_reset(statement_);
    return false;
  }
  // Resetting first leaves the statement ready for another run; SQLite keeps the step's error on
  // the connection, where fail reads it.
  sqlite3_reset(statement_);
  fail(code);
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::reset() {
  // The result is ignored because it only repeats an error from the last step, which has already
  // been thrown.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::columnInt(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::columnDouble(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string_view SqliteStatement::columnView(int column) const {
  // The text is fetched before its byte count, because fetching may convert the value to UTF-8 and
  // change its length.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (!text) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::optional<std::int64_t> SqliteStatement::columnOptionalInt(int column) const {
  // Tested first because SQLite reads a NULL as 0, which could not be told from a stored 0.
  if (isNull(column)) return std::nullopt;
  return columnInt(column);
}

std::optional<std::string> SqliteStatement::columnOptionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return columnText(column);
}

}  // namespace veltra
