#include "host/backup_files.h"

#include <fstream>
#include <iterator>

#include "core/atomic_file.h"
#include "import_export/backup_file.h"

namespace veltra {

std::variant<std::string, std::string> readBackupFile(const std::filesystem::path& path) {
  using Result = std::variant<std::string, std::string>;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return Result(std::in_place_index<1>, "cannot read " + path.string() + ": " + error.message());
  if (size > kMaxBackupBytes) return Result(std::in_place_index<1>, path.string() + " is too large to be a backup");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return Result(std::in_place_index<1>, "cannot read " + path.string());
  return Result(std::in_place_index<0>, std::move(text));
}

std::optional<std::string> writeBackupFile(const std::filesystem::path& path, const std::string& text) {
  // A backup holds device secrets (the assistant bridge's token): owner only.
  return writeFileAtomically(path, text, 0600);
}

}  // namespace veltra
