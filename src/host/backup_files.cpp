#include "host/backup_files.h"

#include "core/atomic_file.h"
#include "host/limited_file.h"
#include "import_export/backup_file.h"

namespace veltra {

std::variant<std::string, std::string> readBackupFile(const std::filesystem::path& path) {
  return readLimitedFile(path, kMaxBackupBytes, "a backup");
}

std::optional<std::string> writeBackupFile(const std::filesystem::path& path, const std::string& text) {
  // A backup holds device secrets (the assistant bridge's token): owner only.
  return writeFileAtomically(path, text, 0600);
}

}  // namespace veltra
