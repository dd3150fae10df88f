/*
 * Replaces a file through a temporary one: writeFileAtomically creates it, writeAll fills and
 * flushes it, and a rename puts it in place, in that order. Once a step fails, the later ones are
 * skipped and the message built from errno is returned, while FileDescriptor closes what is still
 * open.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/generate_id.h"

namespace veltra {

namespace {

// Owns an open descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Forgets the descriptor even when closing fails, so the destructor cannot close a number that
  // has since been reused.
  bool close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

// Call it right after the failing call, before another one can change errno.
std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::optional<std::string> writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return failure("cannot write the file");
    }
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(fd) != 0) return failure("cannot flush the file");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               unsigned mode) {
  std::filesystem::path temporary = target;
  // Same directory, hence the same file system, which rename needs.
  temporary += ".veltra-" + generateId(8) + ".tmp";
  // A replaced file keeps its permission bits.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode)));
  // The creation mask must not narrow what the caller asked for.
  if (file.get() >= 0) ::fchmod(file.get(), static_cast<mode_t>(mode));
  if (file.get() < 0) return failure("cannot create the file");
  std::optional<std::string> error = writeAll(file.get(), bytes);
  // Closed before the rename because close can still report a failed write.
  if (!file.close() && !error) error = failure("cannot close the file");
  if (!error && std::rename(temporary.c_str(), target.c_str()) != 0) error = failure("cannot replace the file");
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return error;
  }
  // The new name is durable once the directory is.
  FileDescriptor directory(::open(target.has_parent_path() ? target.parent_path().c_str() : ".",
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return std::nullopt;
}

}  // namespace veltra
