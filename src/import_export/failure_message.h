#pragma once

#include <exception>
#include <string>

namespace veltra {

// The text to log and hand back for an error a storage job ended with:
// "storage failed: ..." for a StorageError, the exception's own text
// otherwise, "unknown error" for anything that is not an exception.
std::string failureMessage(std::exception_ptr error);

}  // namespace veltra
