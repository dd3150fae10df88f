#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace veltra {

// The bytes of the file at `path` (maybe empty), or why they cannot be had:
// missing, unreadable, or over `maxBytes` (then "<path> is too large to be
// <what>").
std::variant<std::string, std::string> readLimitedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                      const std::string& what);

}  // namespace veltra
