#pragma once

#include <stdexcept>
#include <string>

namespace veltra {

// A failure of the local database (cannot open, constraint, disk full, ...).
// Thrown inside the storage module; the storage queue hands it to the engine
// as the failed job's exception. `code` is SQLite's extended result code (0
// when none applies); `reason` the short text of that code.
class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const std::string& message, int code = 0);

  int code() const { return code_; }
  std::string reason() const;
  // True for conditions outside the program that may end by themselves or by
  // the user's hand (a full disk, a read-only file, an I/O error, a lock), so
  // the same write is worth trying again.
  bool mayPass() const;

 private:
  int code_;
};

}  // namespace veltra
