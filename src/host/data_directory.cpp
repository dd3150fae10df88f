/*
 * Chooses the data directory, creates it if needed and holds an exclusive lock on a file inside
 * it. The directory must exist before the lock is tried, because opening the lock file does not
 * create its parent. The lock lasts as long as the object that owns the descriptor.
 */
#include "host/data_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace veltra {

namespace fs = std::filesystem;

EnvironmentLookup processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

// The first non-empty source wins: the flag, VELTRA_DATA_DIR, XDG_DATA_HOME, then HOME. The first
// two are used as given, the others get the identifier appended: HOME=/home/u with identifier
// `app` gives /home/u/.local/share/app. With none set the result is nullopt.
std::optional<fs::path> resolveDataDirectory(const std::optional<std::string>& flag,
                                             const EnvironmentLookup& environment,
                                             const std::string& appIdentifier) {
  const auto nonEmpty = [&](const std::string& name) -> std::optional<std::string> {
    auto value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
  };
  if (flag && !flag->empty()) return fs::path(*flag);
  if (auto dir = nonEmpty("VELTRA_DATA_DIR")) return fs::path(*dir);
  if (auto base = nonEmpty("XDG_DATA_HOME")) return fs::path(*base) / appIdentifier;
  if (auto home = nonEmpty("HOME")) return fs::path(*home) / ".local" / "share" / appIdentifier;
  return std::nullopt;
}

std::optional<std::string> ensureDataDirectory(const fs::path& directory) {
  std::error_code error;
  if (fs::is_directory(directory, error)) return std::nullopt;
  if (!directory.parent_path().empty()) fs::create_directories(directory.parent_path(), error);
  // Mode 0700 keeps other users out of a newly created directory; an existing one keeps its mode.
  // EEXIST is accepted because another process may have created it since the check above. If the
  // parents could not be created, this call fails and reports it.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create the data directory " + directory.string() + ": " + std::strerror(errno);
  }
  // EEXIST also occurs when a plain file has that name, so the type is checked again.
  if (!fs::is_directory(directory, error)) {
    return "the data directory " + directory.string() + " is not a directory";
  }
  return std::nullopt;
}

std::variant<DataDirectoryLock, DataDirectoryLock::Busy, std::string> DataDirectoryLock::tryAcquire(
    const fs::path& directory) {
  const fs::path lockPath = directory / "veltra.lock";
  // Close-on-exec keeps started programs from inheriting the descriptor, which would hold the lock
  // after this process closed its own. The file stays on disk afterwards; only the flock on it
  // means "in use".
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open " + lockPath.string() + ": " + std::strerror(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return Busy{"Veltra is already running with the data directory " + directory.string()};
    }
    return "cannot lock " + lockPath.string() + ": " + std::strerror(error);
  }
  return DataDirectoryLock(fd);
}

// Folds the busy case into the error text, for callers that need not tell the two apart.
std::variant<DataDirectoryLock, std::string> DataDirectoryLock::acquire(const fs::path& directory) {
  auto locked = tryAcquire(directory);
  if (auto* busy = std::get_if<Busy>(&locked)) return std::move(busy->message);
  if (auto* error = std::get_if<std::string>(&locked)) return std::move(*error);
  return std::move(std::get<DataDirectoryLock>(locked));
}

// The value -1 marks an object that owns nothing, so the moved-from one does not close the
// descriptor.
DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
  if (this != &other) {
    // Releases the lock held so far before taking over the other one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the flock
}

}  // namespace veltra
