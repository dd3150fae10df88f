// Replacing a file is all or nothing: the old content stays until the new
// bytes are complete on the disk, and nothing is left behind on failure.
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace veltra {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() : directory_(fs::temp_directory_path() / ("veltra-atomic-" + std::to_string(::getpid()))) {
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  ~AtomicFileTest() override { fs::remove_all(directory_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path directory_;
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingOnlyTheTarget) {
  const fs::path target = directory_ / "Plan.md";
  EXPECT_EQ(writeFileAtomically(target, "# Plan\n"), std::nullopt);
  EXPECT_EQ(read(target), "# Plan\n");
  ::chmod(target.c_str(), 0600);
  const std::string longer(1 << 20, 'x');
  EXPECT_EQ(writeFileAtomically(target, longer), std::nullopt);
  EXPECT_EQ(read(target), longer);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);  // a replaced file keeps its permissions
  EXPECT_EQ(entries(), std::vector<std::string>{"Plan.md"});
}

TEST_F(AtomicFileTest, AFailedReplaceLeavesTheOldFileAndNoLeftovers) {
  // A directory in the way: the new bytes are written, the rename fails.
  const fs::path blocked = directory_ / "Blocked.md";
  fs::create_directories(blocked / "inside");
  const auto error = writeFileAtomically(blocked, "new");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("cannot replace the file"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(entries(), std::vector<std::string>{"Blocked.md"});

  // A folder that does not exist: nothing can be created.
  EXPECT_TRUE(writeFileAtomically(directory_ / "missing" / "Plan.md", "new"));
  EXPECT_EQ(entries(), std::vector<std::string>{"Blocked.md"});
}

}  // namespace
}  // namespace veltra
