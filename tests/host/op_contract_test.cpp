// One op contract: the ops the engine serves, the ops docs/channel.md lists
// and the ops the interface declares (its typed op table, which every request
// of the interface must name) are the same set.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine_harness.h"
#include "test_paths.h"

namespace veltra::testing {
namespace {

using OpNames = std::set<std::string, std::less<>>;

// A file that cannot be read is recorded as a failure and yields an empty string. The check is
// non-fatal because gtest's fatal assertions cannot be used in a function that returns a value.
std::string contractFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result is a view into the caller's text and lives no longer than that text. A cell of spaces
// becomes empty. The casts are needed because isspace is undefined for negative char values.
std::string_view trimmedCell(std::string_view cell) {
  while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.front()))) cell.remove_prefix(1);
  while (!cell.empty() && std::isspace(static_cast<unsigned char>(cell.back()))) cell.remove_suffix(1);
  return cell;
}

// The names in backticks in the first column of every Markdown table whose
// first header is "Op".
OpNames documentedOpNames(std::string_view markdown) {
  OpNames names;
  bool inOpTable = false;
  std::istringstream lines{std::string(markdown)};
  for (std::string line; std::getline(lines, line);) {
    // A table ends at the first line that does not start with a bar, blank lines included, so a
    // later table needs its own "Op" header to count.
    if (line.empty() || line.front() != '|') {
      inOpTable = false;
      continue;
    }
    // For "| `a.b` | `x` |" the second bar is at index 8, so the cell is the seven characters from
    // index 1, trimmed to the name in backticks. Without a second bar the length is huge and
    // substr cuts it to the rest of the line.
    const std::size_t cellEnd = line.find('|', 1);
    const std::string_view cell = trimmedCell(std::string_view(line).substr(1, cellEnd - 1));
    // The header must match exactly. The dashed row below it needs no special case, as it has no
    // backticks and so adds no names.
    if (cell == "Op") {
      inOpTable = true;
      continue;
    }
    if (!inOpTable) continue;
    // Walks the backticks in pairs. In "`setA`, `setB`" the first pair is at 0 and 5, and the
    // search goes on from 6 to find the next opening at 8. An unpaired backtick ends the cell.
    for (std::size_t open = cell.find('`'); open != std::string_view::npos; open = cell.find('`', open)) {
      const std::size_t close = cell.find('`', open + 1);
      if (close == std::string_view::npos) break;
      names.emplace(cell.substr(open + 1, close - open - 1));
      open = close + 1;
    }
  }
  return names;
}

// The dot is not a name character, so an op such as query.today is recognised through its quotes.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Returns the first position from at onwards that is neither white space nor part of a comment. An
// unfinished comment gives the text size, so callers need just one end check and never see npos.
std::size_t skipSpaceAndComments(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (text.substr(at, 2) == "//") {
      at = text.find('\n', at);
      if (at == std::string_view::npos) return text.size();
    } else if (text.substr(at, 2) == "/*") {
      at = text.find("*/", at + 2);
      if (at == std::string_view::npos) return text.size();
      at += 2;
    } else {
      break;
    }
  }
  return at;
}

// Every member name of every `interface OpTable { … }` block of a TypeScript
// source, with how often it is declared. Members nested in a member's type do
// not count.
std::map<std::string, int> declaredOpCounts(std::string_view source) {
  // This is a scanner that follows bracket depth, not a TypeScript parser. In "'query.today': {
  // args: { date: string } }" the quoted name is followed by a colon at depth 0 and counts; the
  // brace then raises the depth, so args and date do not.
  std::map<std::string, int> counts;
  constexpr std::string_view kOpening = "interface OpTable";
  for (std::size_t found = source.find(kOpening); found != std::string_view::npos;
       found = source.find(kOpening, found + 1)) {
    std::size_t at = skipSpaceAndComments(source, found + kOpening.size());
    // The brace must follow the name directly, apart from space and comments. That passes over
    // "interface OpTableRow", where an R comes next.
    if (at >= source.size() || source[at] != '{') continue;
    ++at;
    int depth = 0;
    while (at < source.size()) {
      at = skipSpaceAndComments(source, at);
      if (at >= source.size()) break;
      const char c = source[at];
      if (c == '{' || c == '(' || c == '[') {
        ++depth;
        ++at;
      } else if (c == '}' || c == ')' || c == ']') {
        // A closing bracket at depth 0 is the end of the interface block. The three bracket kinds
        // share one counter.
        if (depth == 0) break;
        --depth;
        ++at;
      } else if (c == '\'' || c == '"' || c == '`' || isNameChar(c)) {
        std::string name;
        if (isNameChar(c)) {
          const std::size_t start = at;
          while (at < source.size() && isNameChar(source[at])) ++at;
          name = source.substr(start, at - start);
        } else {
          // A quoted text is taken as a whole, so brackets inside it do not disturb the depth.
          const std::size_t close = source.find(c, at + 1);
          if (close == std::string_view::npos) break;
          name = source.substr(at + 1, close - at - 1);
          at = close + 1;
        }
        // Looks ahead without moving at, so the punctuation after the name is handled by the next
        // round. A question mark marks an optional member and is stepped over before the colon is
        // expected.
        std::size_t after = skipSpaceAndComments(source, at);
        if (after < source.size() && source[after] == '?') after = skipSpaceAndComments(source, after + 1);
        if (depth == 0 && after < source.size() && source[after] == ':') ++counts[name];
      } else {
        ++at;
      }
    }
  }
  return counts;
}

// Counts are added up over all .ts and .tsx files below the directory, so an op declared once in
// each of two files ends at 2. A directory that does not exist throws.
std::map<std::string, int> interfaceOpCounts(const std::filesystem::path& sourceDir) {
  std::map<std::string, int> counts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir)) {
    const std::filesystem::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".ts" && path.extension() != ".tsx")) continue;
    for (const auto& [name, count] : declaredOpCounts(contractFileText(path))) counts[name] += count;
  }
  return counts;
}

// An empty answer means that every name of the first set is in the second. With a, b, c against b
// the answer is "a, c", in sorted order because the set is sorted.
std::string namesMissingFrom(const OpNames& from, const OpNames& in) {
  std::string missing;
  for (const std::string& name : from) {
    if (!in.contains(name)) missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing;
}

TEST(OpContractReading, TakesOpNamesFromTheFirstColumnOfOpTablesOnly) {
  struct Case {
    std::string_view what;
    std::string_view markdown;
    OpNames names;
  };
  const Case cases[] = {
      {"one op per row", "| Op | Args | Result |\n|---|---|---|\n| `a.b` | `x` | — |\n| `c` | — | `d` |\n",
       {"a.b", "c"}},
      {"several ops in one cell", "| Op | Args |\n|---|---|\n| `setA`, `setB` | `partial` |\n", {"setA", "setB"}},
      {"a table of another kind", "| Setting | Default |\n|---|---|\n| `theme` | `system` |\n", {}},
      {"text between tables ends an op table",
       "| Op | Args |\n|---|---|\n| `first` | — |\n\nSome `code` text.\n| `notAnOp` | — |\n", {"first"}},
      {"two op tables", "| Op |\n|---|\n| `one` |\n\n| Op |\n|---|\n| `two` |", {"one", "two"}},
  };
  // The last case ends without a line break, which checks that the final row is still read.
  for (const Case& c : cases) EXPECT_EQ(documentedOpNames(c.markdown), c.names) << c.what;
}

TEST(OpContractReading, TakesTheTopMembersOfInterfaceOpTables) {
  struct Case {
    std::string_view what;
    std::string_view source;
    std::map<std::string, int> counts;
  };
  const Case cases[] = {
      {"plain and quoted names, nested members left out",
       "export interface OpTable {\n  hydrate: { args: Record<string, never>; result: null };\n"
       "  'query.today': { args: { date: string }; result: string };\n}\n",
       {{"hydrate", 1}, {"query.today", 1}}},
      {"a member over several lines with comments",
       "declare module '../engine/protocol' {\n  interface OpTable {\n    /** Saves: { not: a member } */\n"
       "    'document.save': {\n      args: { projectId: string; spans: Span[] }; // result: below\n"
       "      result: { saved?: boolean };\n    };\n  }\n}\n",
       {{"document.save", 1}}},
      {"two blocks declaring one op twice",
       "interface OpTable { showToast: { args: { tone: 'error' | 'info' }; result: null } }\n"
       "interface OpTable { showToast: { args: { tone: 'error' | 'info' }; result: null }; \"x.y\": { args: {} } }",
       {{"showToast", 2}, {"x.y", 1}}},
      {"other interfaces are not op tables", "interface OpTableRow { id: string }\ninterface Other { op: string }",
       {}},
  };
  // The showToast case also covers union types: 'error' and 'info' are quoted, but no colon
  // follows them and they are nested, so they do not count as members.
  for (const Case& c : cases) EXPECT_EQ(declaredOpCounts(c.source), c.counts) << c.what;
}

TEST(OpContract, EngineDocsAndInterfaceNameTheSameOps) {
  EngineHarness engine;
  const std::vector<std::string> servedList = engine.ops().names();
  const OpNames served(servedList.begin(), servedList.end());
  const OpNames documented =
      documentedOpNames(contractFileText(std::filesystem::path(test_paths::kDocsDir) / "channel.md"));
  const std::map<std::string, int> counts = interfaceOpCounts(test_paths::kUiSourceDir);
  OpNames declared;
  // Repeats are gathered from the counts, because the set of declared names cannot show them.
  std::string declaredTwice;
  for (const auto& [name, count] : counts) {
    declared.insert(name);
    if (count > 1) declaredTwice += (declaredTwice.empty() ? "" : ", ") + name;
  }
  // Guards against a reader that silently finds nothing.
  ASSERT_TRUE(served.contains("hydrate"));
  ASSERT_TRUE(documented.contains("hydrate"));
  ASSERT_TRUE(declared.contains("hydrate"));

  // The rules hold references to the sets above, so those must outlive the array.
  struct Rule {
    std::string_view what;
    const OpNames& names;
    const OpNames& mustBeIn;
  };
  const Rule rules[] = {
      {"served by the engine but not listed in docs/channel.md", served, documented},
      {"listed in docs/channel.md but not served by the engine", documented, served},
      {"declared (so callable) by the interface but not served by the engine", declared, served},
  };
  // The first two rules together make the served and documented sets equal. The third goes one
  // way: a served op that no interface file declares is not reported. The checks are non-fatal, so
  // one run lists the differences for all rules.
  for (const Rule& rule : rules) EXPECT_EQ(namesMissingFrom(rule.names, rule.mustBeIn), "") << rule.what;
  EXPECT_EQ(declaredTwice, "") << "declared by more than one interface file";
}

}  // namespace
}  // namespace veltra::testing
