#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace veltra {

// Reads an environment variable; nullopt when unset. Injected for tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvironmentLookup processEnvironment();

// Where the workspace lives: `flag` when given, else $VELTRA_DATA_DIR, else
// $XDG_DATA_HOME (or ~/.local/share) followed by the application identifier.
// nullopt when none of these can be found (no HOME either).
std::optional<std::filesystem::path> resolveDataDirectory(const std::optional<std::string>& flag,
                                                          const EnvironmentLookup& environment,
                                                          const std::string& appIdentifier);

// Creates the directory (and its parents) if missing; a directory it creates
// gets mode 0700. Returns an error message on failure.
std::optional<std::string> ensureDataDirectory(const std::filesystem::path& directory);

// Exclusive hold of a data directory: an flock on "<dir>/veltra.lock", kept
// while the object lives, released by the system if the process dies.
class DataDirectoryLock {
 public:
  // The lock, or a message. A directory held by another engine yields
  // "Veltra is already running with the data directory <dir>".
  static std::variant<DataDirectoryLock, std::string> acquire(const std::filesystem::path& directory);
  // As `acquire`, telling a directory that another engine holds (Busy, whose
  // message is the one above) from one that cannot be locked at all (a
  // read-only filesystem, say: the message says what is wrong).
  struct Busy {
    std::string message;
  };
  static std::variant<DataDirectoryLock, Busy, std::string> tryAcquire(
      const std::filesystem::path& directory);

  DataDirectoryLock(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
  ~DataDirectoryLock();

 private:
  explicit DataDirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace veltra
