/*
 * Turns SQLite result codes into a short reason and a decision on whether retrying makes sense.
 */
#include "core/storage_error.h"

#include <sqlite3.h>

namespace veltra {

StorageError::StorageError(const std::string& message, int code)
    : std::runtime_error(message), code_(code) {}

std::string StorageError::reason() const {
  // Code 0 would read as success in SQLite's table, so the message is used instead.
  return code_ == 0 ? std::string(what()) : std::string(sqlite3_errstr(code_));
}

bool StorageError::mayPass() const {
  // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
  // SQLITE_IOERR.
  switch (code_ & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

}  // namespace veltra
