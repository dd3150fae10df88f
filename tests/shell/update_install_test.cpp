#include "shell/update_install.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/storage_test_support.h"
#include "update_signature_test.h"

namespace veltra {
namespace {

using testing::readUpdateFixture;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(executable_, std::ios::binary) << "the running program";
    std::filesystem::permissions(executable_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec);
  }

  std::filesystem::path download(const std::string& bytes) {
    const auto path = updateDownloadPath(executable_);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static MinisignSignature signature() {
    return std::get<MinisignSignature>(parseMinisignSignature(readUpdateFixture("payload.bin.minisig")));
  }
  static MinisignPublicKey key(const char* file) { return *parseMinisignPublicKey(readUpdateFixture(file)); }

  testing::TempDir dir_;
  const std::filesystem::path executable_ = dir_.file("veltra");
};

TEST_F(UpdateInstall, DownloadsGoBesideTheExecutableUnderFreshHiddenNames) {
  const auto first = updateDownloadPath(executable_);
  EXPECT_EQ(first.parent_path(), executable_.parent_path());
  EXPECT_TRUE(first.filename().string().starts_with(".veltra.update-"));
  EXPECT_NE(first, updateDownloadPath(executable_));
}

TEST_F(UpdateInstall, AVerifiedDownloadReplacesTheExecutableKeepingItRunnable) {
  const auto downloaded = download(readUpdateFixture("payload.bin"));
  EXPECT_EQ(installVerifiedUpdate(downloaded, signature(), key("test.pub"), executable_), std::nullopt);
  EXPECT_EQ(contents(executable_), readUpdateFixture("payload.bin"));
  EXPECT_FALSE(std::filesystem::exists(downloaded));
  const auto permissions = std::filesystem::status(executable_).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  EXPECT_NE(permissions & std::filesystem::perms::group_exec, std::filesystem::perms::none);
}

TEST_F(UpdateInstall, ARefusedDownloadIsDeletedAndTheExecutableUntouched) {
  std::string tampered = readUpdateFixture("payload.bin");
  tampered.back() ^= 1;
  struct Case {
    std::string bytes;
    const char* key;
  };
  const Case cases[] = {
      {tampered, "test.pub"},
      {readUpdateFixture("payload.bin"), "other.pub"},
      {readUpdateFixture("payload.bin").substr(0, 10), "test.pub"},  // truncated
  };
  for (const Case& test : cases) {
    const auto downloaded = download(test.bytes);
    const auto refused = installVerifiedUpdate(downloaded, signature(), key(test.key), executable_);
    ASSERT_TRUE(refused) << test.key;
    EXPECT_NE(refused->find("signature"), std::string::npos) << *refused;
    EXPECT_FALSE(std::filesystem::exists(downloaded));
    EXPECT_EQ(contents(executable_), "the running program");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

}  // namespace
}  // namespace veltra
