// Where the workspace lives and the one-engine-per-directory lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "engine_harness.h"
#include "host/data_directory.h"
#include "host/system_languages.h"

namespace veltra {
namespace {

// The returned lookup keeps its own copy of the map, so it can outlive the argument. A missing
// name gives nullopt while a name mapped to "" gives an empty string, which lets the cases below
// treat unset and empty separately.
EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DataDirectoryTest, FlagThenVariableThenXdgThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    std::map<std::string, std::string> environment;
    std::optional<std::string> expected;
  };
  // Most rows also set a source of lower rank, so a wrong order would show as a wrong path. In the
  // fourth row the flag and both variables are empty, so resolution falls through to HOME: "/h"
  // gives "/h/.local/share/app.id.here".
  const std::vector<Case> cases = {
      {"flag wins", "/flag", {{"VELTRA_DATA_DIR", "/env"}, {"HOME", "/home/u"}}, "/flag"},
      {"variable", std::nullopt, {{"VELTRA_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/x"}}, "/env"},
      {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/x/app.id.here"},
      {"empty values are unset", "", {{"VELTRA_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/app.id.here"},
      {"nothing to go by", std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto resolved = resolveDataDirectory(c.flag, fakeEnvironment(c.environment), "app.id.here");
    // This must stop the test on a mismatch: once both sides agree, a resolved path guarantees
    // that c.expected holds a value to dereference.
    ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.name;
    if (resolved) {
      EXPECT_EQ(resolved->string(), *c.expected) << c.name;
    }
  }
}

TEST(DataDirectoryTest, NewDirectoryIsPrivate) {
  testing::TempDirectory temp;
  // Neither level exists yet, so the call has to create the parent as well.
  const auto directory = temp.path() / "nested" / "data";
  ASSERT_EQ(ensureDataDirectory(directory), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(directory.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: 0700 is full access
  // for the owner and none for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(ensureDataDirectory(directory), std::nullopt);  // existing: fine

  const auto file = temp.path() / "plain-file";
  { std::ofstream(file) << "x"; }
  // A path that exists but is a regular file must give an error, unlike the existing directory
  // above.
  EXPECT_NE(ensureDataDirectory(file), std::nullopt);
}

TEST(DataDirectoryTest, SecondLockOnTheSameDirectoryIsRefusedUntilReleased) {
  testing::TempDirectory temp;
  {
    // The lock lives inside the variant, so it is held until the enclosing block ends. Without
    // that block the last acquire would be refused too.
    auto first = DataDirectoryLock::acquire(temp.path());
    ASSERT_TRUE(std::holds_alternative<DataDirectoryLock>(first));
    auto second = DataDirectoryLock::acquire(temp.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_EQ(std::get<std::string>(second),
              "Veltra is already running with the data directory " + temp.path().string());
  }
  EXPECT_TRUE(std::holds_alternative<DataDirectoryLock>(DataDirectoryLock::acquire(temp.path())));
}

TEST(SystemLanguagesTest, ReadsLanguageListThenLocaleVariables) {
  // "ru_RU:en" is split at the colon and its underscore becomes a hyphen. "C" names no language
  // and adds nothing, yet does not hide LANG, whose ".UTF-8" suffix is dropped.
  const auto tags = systemPreferredLanguages(fakeEnvironment(
      {{"LANGUAGE", "ru_RU:en"}, {"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}));
  EXPECT_EQ(tags, (std::vector<std::string>{"ru-RU", "en", "de-DE"}));
  EXPECT_TRUE(systemPreferredLanguages(fakeEnvironment({{"LANG", "POSIX"}})).empty());
}

}  // namespace
}  // namespace veltra
