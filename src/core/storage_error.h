#pragma once

#include <stdexcept>

namespace veltra {

// A failure of the local database (cannot open, constraint, disk full, ...).
// Thrown inside the storage module; the storage queue hands it to the engine
// as the failed job's exception.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace veltra
