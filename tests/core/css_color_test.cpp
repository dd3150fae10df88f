// The colour grammar, over the table of values the editor's tests read too.
#include "core/css_color.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "test_paths.h"

namespace veltra {
namespace {

// A missing or empty fixture makes parse throw, so each test that calls this helper fails instead
// of running over no cases.
nlohmann::json colorCases() {
  std::ifstream file(std::string(test_paths::kFixturesDir) + "/colors/css_colors.json");
  return nlohmann::json::parse(file);
}

TEST(CssColorTest, AcceptsColoursAndRefusesEverythingElse) {
  const nlohmann::json cases = colorCases();
  // Without this check an empty accepted list would let the loop below pass with nothing tested.
  ASSERT_FALSE(cases["accepted"].empty());
  for (const auto& value : cases["accepted"]) EXPECT_TRUE(isCssColor(value.get<std::string>())) << value;
  for (const auto& value : cases["refused"]) EXPECT_FALSE(isCssColor(value.get<std::string>())) << value;
}

TEST(CssColorTest, GivesTheTrimmedColourOrNothing) {
  // Surrounding blanks are cut off, but a value with a second declaration after a semicolon is
  // refused whole, not shortened to its valid start "red".
  EXPECT_EQ(cssColorOrNull(" #ef4444 "), "#ef4444");
  EXPECT_EQ(cssColorOrNull("red;position:fixed"), std::nullopt);
}

}  // namespace
}  // namespace veltra
