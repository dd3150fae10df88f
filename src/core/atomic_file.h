#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// Writes `bytes` to `target` so that `target` holds either its old content or
// all of the new bytes, never a part: the bytes go to a temporary file beside
// it, are flushed to the disk, and the temporary file is renamed over
// `target`. On failure the temporary file is removed and `target` is left as
// it was. A new file gets the permission bits `mode`, a
// replaced one keeps its own. Returns nullopt on
// success, else a message naming what failed.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               unsigned mode = 0644);

}  // namespace veltra
