/*
 * Turns a captured exception into text by rethrowing it and letting the first matching handler
 * choose the wording.
 */
#include "import_export/failure_message.h"

#include "core/storage_error.h"

namespace veltra {

// `error` must not be null, as std::rethrow_exception requires.
std::string failureMessage(std::exception_ptr error) {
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

}  // namespace veltra
