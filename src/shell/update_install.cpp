/*
 * Chooses where an update is downloaded and swaps the checked file in for the executable. Each
 * step that can still refuse comes before the rename, so a failure leaves the old program in place
 * and removes the download.
 */
#include "shell/update_install.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>

namespace veltra {

namespace {

std::string randomSuffix() {
  std::array<unsigned char, 8> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Eight bytes make 16 hex digits; the 17th character is room for the terminator sodium_bin2hex
  // writes, which pop_back then removes.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  hex.pop_back();
  return hex;
}

// Serves for directories as well as files, as both can be opened read-only and synced.
bool flushToDisk(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return flushed;
}

// Ignores a failed removal so that the caller still gets the original reason.
std::optional<std::string> discard(const std::filesystem::path& downloaded, std::string reason) {
  std::error_code ignored;
  std::filesystem::remove(downloaded, ignored);
  return reason;
}

}  // namespace

std::filesystem::path updateDownloadPath(const std::filesystem::path& executable) {
  return executable.parent_path() / ("." + executable.filename().string() + ".update-" + randomSuffix());
}

std::optional<std::string> installVerifiedUpdate(const std::filesystem::path& downloaded,
                                                 const MinisignSignature& signature, const MinisignPublicKey& key,
                                                 const std::filesystem::path& executable) {
  if (auto refused = verifyMinisignFile(downloaded, signature, key)) {
    return discard(downloaded, "the update's signature does not verify: " + *refused);
  }
  std::error_code error;
  const auto permissions = std::filesystem::status(executable, error).permissions();
  if (error) return discard(downloaded, "cannot read " + executable.string() + ": " + error.message());
  std::filesystem::permissions(downloaded, permissions | std::filesystem::perms::owner_exec, error);
  if (error) return discard(downloaded, "cannot make the update executable: " + error.message());
  // Must precede the rename: otherwise a crash could leave the executable's name on a file whose
  // contents never reached the disk.
  if (!flushToDisk(downloaded)) return discard(downloaded, "cannot flush the update to disk");
  std::filesystem::rename(downloaded, executable, error);
  if (error) return discard(downloaded, "cannot put the update in place: " + error.message());
  // Makes the rename itself durable. The new program is already in place, so the result is not
  // reported as a failed installation.
  flushToDisk(executable.parent_path());
  return std::nullopt;
}

}  // namespace veltra
