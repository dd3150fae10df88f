#include "shell/semantic_version.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

TEST(SemanticVersion, OrdersByPrecedence) {
  struct Case {
    const char* offered;
    const char* running;
    bool newer;
  };
  const Case cases[] = {
      {"1.2.10", "1.2.9", true},  // numbers, not text
      {"1.2.9", "1.2.10", false},
      {"1.10.0", "1.9.99", true},
      {"2.0.0", "1.99.99", true},
      {"0.3.1", "0.3.1", false},
      {"v0.4.0", "0.3.1", true},
      {"1.0.0", "1.0.0-rc.1", true},  // a release follows its pre-releases
      {"1.0.0-rc.1", "1.0.0", false},
      {"1.0.0-rc.2", "1.0.0-rc.1", true},
      {"1.0.0-rc.10", "1.0.0-rc.9", true},  // numeric identifiers compare as numbers
      {"1.0.0-beta", "1.0.0-alpha.1", true},
      {"1.0.0-alpha.1", "1.0.0-alpha", true},  // more identifiers rank higher
      {"1.0.0-alpha.beta", "1.0.0-alpha.1", true},  // alphanumeric above numeric
      {"1.0.1-alpha", "1.0.0", true},
      {"1.0.0+build.5", "1.0.0+build.4", false},  // build metadata does not count
      {"1.2", "1.1.0", false},  // malformed: never newer
      {"1.2.3.4", "1.0.0", false},
      {"01.2.3", "1.0.0", false},
      {"1.2.3-", "1.0.0", false},
      {"1.2.3-01", "1.0.0", false},
      {"1.2.3-a..b", "1.0.0", false},
      {"1.2.x", "1.0.0", false},
      {"", "1.0.0", false},
      {"99999999999999999999999.0.0", "1.0.0", false},
      {"2.0.0", "not a version", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(isNewerVersion(test.offered, test.running), test.newer) << test.offered << " vs " << test.running;
  }
}

TEST(SemanticVersion, ParsesThePartsAndIgnoresBuildMetadata) {
  const auto version = parseSemanticVersion("v1.22.333-rc.4+linux");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 22u);
  EXPECT_EQ(version->patch, 333u);
  EXPECT_EQ(version->preRelease, (std::vector<std::string>{"rc", "4"}));
  EXPECT_EQ(*version, *parseSemanticVersion("1.22.333-rc.4"));
  EXPECT_FALSE(parseSemanticVersion("1.0.0+"));
}

}  // namespace
}  // namespace veltra
