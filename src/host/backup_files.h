#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace veltra {

// The text of a backup file (maybe empty), or why it cannot be read:
// missing, unreadable or too large.
std::variant<std::string, std::string> readBackupFile(const std::filesystem::path& path);
// Writes the backup text, replacing the file whole; the error text on failure.
std::optional<std::string> writeBackupFile(const std::filesystem::path& path, const std::string& text);

}  // namespace veltra
