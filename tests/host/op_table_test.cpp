// The op table: dispatch, argument validation and error containment.
#include <gtest/gtest.h>

#include "host/op_table.h"

namespace veltra {
namespace {

// Expects exactly one reply, and expects it before call returns: the count is read right
// afterwards, and the callback refers to locals that are gone once this function ends. Without a
// reply the default outcome is returned and the count check fails.
OpOutcome callOnce(const OpTable& table, std::string_view name, const nlohmann::json& args) {
  int replies = 0;
  OpOutcome last;
  table.call(name, args, [&](OpOutcome outcome) {
    ++replies;
    last = std::move(outcome);
  });
  EXPECT_EQ(replies, 1) << name;
  return last;
}

TEST(OpTableTest, DispatchesByNameAndRefusesUnknownOps) {
  OpTable table;
  table.add("echo", [](const OpArgs& args) -> nlohmann::json { return args.string("text"); });
  const auto echoed = callOnce(table, "echo", {{"text", "hi"}});
  EXPECT_TRUE(echoed.ok);
  EXPECT_EQ(echoed.result, "hi");

  const auto unknown = callOnce(table, "ech0", nlohmann::json::object());
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.error, "unknown op: ech0");
}

TEST(OpTableTest, ArgumentProblemsBecomeClearErrors) {
  OpTable table;
  // The arguments are read in the order s, b, n, list, maybe, because a braced list is evaluated
  // left to right. The first problem decides the error, so each case below gives valid values up
  // to the argument it tests.
  table.add("typed", [](const OpArgs& args) -> nlohmann::json {
    return {args.string("s"), args.boolean("b"), args.integer("n"), args.strings("list"),
            args.nullableString("maybe").value_or("none")};
  });
  // 3.0 passes as an integer because it has no fraction, and the absent "maybe" becomes "none".
  const nlohmann::json good = {{"s", "x"}, {"b", true}, {"n", 3.0}, {"list", {"p", "q"}}};
  EXPECT_EQ(callOnce(table, "typed", good).result,
            nlohmann::json({"x", true, 3, {"p", "q"}, "none"}));

  struct Case {
    const char* name;
    nlohmann::json args;
    std::string error;
  };
  // Null args count as an empty object, so the complaint is about the first missing argument,
  // whereas an array is refused as a whole. 1e300 is a whole number but far beyond the 64-bit
  // range.
  const std::vector<Case> cases = {
      {"no args", nullptr, "missing argument: s"},
      {"not an object", nlohmann::json::array(), "args must be an object"},
      {"wrong string", {{"s", 1}}, "argument s must be a string"},
      {"wrong boolean", {{"s", "x"}, {"b", "yes"}}, "argument b must be a boolean"},
      {"fractional integer", {{"s", "x"}, {"b", true}, {"n", 1.5}}, "argument n must be an integer"},
      {"huge integer", {{"s", "x"}, {"b", true}, {"n", 1e300}}, "argument n must be an integer"},
      {"mixed list", {{"s", "x"}, {"b", true}, {"n", 1}, {"list", {"p", 2}}},
       "argument list must be an array of strings"},
      {"wrong nullable", {{"s", "x"}, {"b", true}, {"n", 1}, {"list", nlohmann::json::array()}, {"maybe", 5}},
       "argument maybe must be a string or null"},
  };
  for (const auto& c : cases) {
    const auto outcome = callOnce(table, "typed", c.args);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.error, c.error) << c.name;
  }
}

TEST(OpTableTest, HandlerFailuresAreContainedAndAnsweredOnce) {
  OpTable table;
  // The exception must not leave the table: it turns into an error made of the op name and the
  // exception text.
  table.add("broken", [](const OpArgs&) -> nlohmann::json { throw std::runtime_error("boom"); });
  table.addAsync("replyThenThrow", [](const OpArgs&, OpReply reply) {
    reply(OpOutcome::success(1));
    throw std::runtime_error("late");
  });
  const auto broken = callOnce(table, "broken", nlohmann::json::object());
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.error, "broken failed: boom");
  // The handler throws after it has replied. The first answer stands, and callOnce would fail if
  // the exception led to a second one.
  const auto late = callOnce(table, "replyThenThrow", nlohmann::json::object());
  EXPECT_TRUE(late.ok);
  EXPECT_EQ(late.result, 1);
}

}  // namespace
}  // namespace veltra
