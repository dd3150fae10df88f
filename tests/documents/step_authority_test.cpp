// The order of the editors' steps: who may add steps, what a page that fell
// behind gets, and how much history is kept.
#include <gtest/gtest.h>

#include "documents/step_authority.h"

namespace veltra {
namespace {

using nlohmann::json;

// The counter "n" restarts at 0 in each call, so a step is identified by its author together with
// "n". The padding only makes a step larger, for the test of the size bound.
std::vector<AuthoredStep> stepsBy(const std::string& clientId, int count, std::size_t padding = 0) {
  std::vector<AuthoredStep> steps;
  for (int i = 0; i < count; ++i) {
    steps.push_back({{{"stepType", "replace"}, {"n", i}, {"pad", std::string(padding, 'x')}}, clientId});
  }
  return steps;
}

// A version is the number of steps taken so far: two steps on version 0 give 2. A batch against
// any other version, lower or higher, returns no value and leaves the version as it was, so the
// sender can retry on the current one.
TEST(StepAuthorityTest, AcceptsStepsSentAgainstTheCurrentVersionOnly) {
  StepAuthority authority;
  EXPECT_EQ(authority.receive("p", 0, stepsBy("a", 2)), 2);
  EXPECT_EQ(authority.version("p"), 2);

  struct Case {
    const char* name;
    std::int64_t version;
  };
  for (const Case& stale : {Case{"behind", 1}, Case{"long behind", 0}, Case{"ahead", 3}}) {
    EXPECT_FALSE(authority.receive("p", stale.version, stepsBy("b", 1))) << stale.name;
    EXPECT_EQ(authority.version("p"), 2) << stale.name;
  }
  EXPECT_EQ(authority.receive("p", 2, stepsBy("b", 1)), 3);
  EXPECT_EQ(authority.version("other"), 0) << "every project counts on its own";
}

TEST(StepAuthorityTest, APageBehindGetsTheStepsItMissedInOrderWithTheirAuthors) {
  StepAuthority authority;
  authority.receive("p", 0, stepsBy("a", 2));
  authority.receive("p", 2, stepsBy("b", 1));

  // Version 1 means the page has the first step only, so it gets a's second step (n = 1) and then
  // b's first (n = 0).
  const auto run = authority.stepsSince("p", 1);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->from, 1);
  ASSERT_EQ(run->steps.size(), 2u);
  EXPECT_EQ(run->steps[0].clientId, "a");
  EXPECT_EQ(run->steps[0].step["n"], 1);
  EXPECT_EQ(run->steps[1].clientId, "b");
  EXPECT_EQ(run->steps[1].step["n"], 0);

  // A page that is up to date gets an empty run, which is different from no run: the latter means
  // the version cannot be served.
  ASSERT_TRUE(authority.stepsSince("p", 3));
  EXPECT_TRUE(authority.stepsSince("p", 3)->steps.empty());
  EXPECT_FALSE(authority.stepsSince("p", 4)) << "a version not given out yet";
  EXPECT_FALSE(authority.stepsSince("p", -1));
}

TEST(StepAuthorityTest, KeepsSavedStepsUpToTheBoundAndEveryUnsavedOne) {
  StepAuthority authority;
  const int total = static_cast<int>(StepAuthority::kKeptSteps) + 200;
  authority.receive("p", 0, stepsBy("a", total));
  // Nothing saved: the stored document needs all of them.
  EXPECT_TRUE(authority.stepsSince("p", 0));

  // The save must not lie beyond the steps received, so 500 needs kKeptSteps to be at least 300.
  authority.noteSaved("p", 500);
  EXPECT_EQ(authority.savedVersion("p"), 500);
  // Saved steps beyond the bound went; the ones after the save stay.
  EXPECT_FALSE(authority.stepsSince("p", 0));
  EXPECT_TRUE(authority.stepsSince("p", 500));

  // With everything saved, exactly kKeptSteps steps remain. The total is 200 more than that, so
  // version 200 can still be served and version 199 cannot.
  authority.noteSaved("p", total);
  EXPECT_FALSE(authority.stepsSince("p", total - static_cast<int>(StepAuthority::kKeptSteps) - 1));
  const auto kept = authority.stepsSince("p", total - static_cast<int>(StepAuthority::kKeptSteps));
  ASSERT_TRUE(kept) << "the last steps stay for pages a little behind";
  EXPECT_EQ(kept->steps.size(), StepAuthority::kKeptSteps);
}

TEST(StepAuthorityTest, BigSavedStepsAreBoundedByTheirSize) {
  StepAuthority authority;
  const std::size_t padding = 64 * 1024;
  // Together the steps exceed kKeptBytes by about ten paddings, so the oldest have to go once they
  // are saved.
  const int count = static_cast<int>(StepAuthority::kKeptBytes / padding) + 10;
  authority.receive("p", 0, stepsBy("a", count, padding));
  authority.noteSaved("p", count);
  EXPECT_FALSE(authority.stepsSince("p", 0));
  EXPECT_TRUE(authority.stepsSince("p", count - 10));
}

TEST(StepAuthorityTest, ASaveNeverMovesBackOrPastTheSteps) {
  StepAuthority authority;
  authority.receive("p", 0, stepsBy("a", 3));
  authority.noteSaved("p", 2);
  authority.noteSaved("p", 1);
  EXPECT_EQ(authority.savedVersion("p"), 2);
  // A save beyond version 3 is ignored as a whole, not cut down to 3, so the earlier 2 stays.
  authority.noteSaved("p", 9);
  EXPECT_EQ(authority.savedVersion("p"), 2);
}

TEST(StepAuthorityTest, ARestartGivesANewVersionSoOldOnesAreNeverTakenForIt) {
  StepAuthority authority;
  authority.receive("p", 0, stepsBy("a", 2));
  // Restarting moves the version on by one instead of going back to 0. The new version also counts
  // as saved, and no earlier step can be asked for.
  authority.restart("p");

  EXPECT_EQ(authority.version("p"), 3);
  EXPECT_EQ(authority.savedVersion("p"), 3);
  EXPECT_FALSE(authority.stepsSince("p", 2)) << "a page at an old version must load again";
  EXPECT_FALSE(authority.receive("p", 2, stepsBy("a", 1)));
  EXPECT_EQ(authority.receive("p", 3, stepsBy("a", 1)), 4);
}

}  // namespace
}  // namespace veltra
