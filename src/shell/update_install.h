#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "shell/minisign.h"

namespace veltra {

// A path for a download beside `executable`: in the same directory, so that
// putting it in place is a rename on one file system, under a hidden name
// that no other download uses.
std::filesystem::path updateDownloadPath(const std::filesystem::path& executable);

// Puts the downloaded file in place of `executable`: checks its signature
// against `key`, gives it the executable's permissions, flushes it to disk
// and renames it over `executable`, which readers see replaced at once.
// Returns nullopt when installed. Otherwise returns why not; `downloaded` is
// then deleted (a file whose signature does not verify is never kept, let
// alone run) and `executable` is untouched.
std::optional<std::string> installVerifiedUpdate(const std::filesystem::path& downloaded,
                                                 const MinisignSignature& signature, const MinisignPublicKey& key,
                                                 const std::filesystem::path& executable);

}  // namespace veltra
