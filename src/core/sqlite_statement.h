#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace veltra {

// One prepared SQLite statement. Parameters are 1-based, columns 0-based.
// Errors throw StorageError.
class SqliteStatement {
 public:
  explicit SqliteStatement(sqlite3_stmt* statement) noexcept : statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bindNull(int index);
  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, int value) { return bind(index, std::int64_t{value}); }
  SqliteStatement& bind(int index, bool value) { return bind(index, std::int64_t{value ? 1 : 0}); }
  SqliteStatement& bind(int index, double value);
  // The text is copied by SQLite, so temporaries are fine.
  SqliteStatement& bind(int index, std::string_view value);
  SqliteStatement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  SqliteStatement& bind(int index, const char* value) {
    return bind(index, std::string_view(value));
  }
  template <typename T>
  SqliteStatement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bindNull(index);
  }

  // Advances to the next row; false when there is none (the statement is then
  // reset, so it can run again with the same bindings).
  bool step();
  // Runs a statement that returns no rows, then resets it.
  void run();
  // Resets the statement and clears its bindings.
  void reset();

  bool isNull(int column) const;
  std::int64_t columnInt(int column) const;
  double columnDouble(int column) const;
  // The text of a column; empty for NULL. The view is valid until the next step.
  std::string_view columnView(int column) const;
  std::string columnText(int column) const { return std::string(columnView(column)); }
  std::optional<std::int64_t> columnOptionalInt(int column) const;
  std::optional<std::string> columnOptionalText(int column) const;

  sqlite3_stmt* handle() const { return statement_; }

 private:
  [[noreturn]] void fail(int code) const;

  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace veltra
