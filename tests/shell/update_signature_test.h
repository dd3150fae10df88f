#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_paths.h"

namespace veltra::testing {

// The files of tests/fixtures/updates: a payload signed with a throwaway
// test key (prehashed and legacy signatures), that key and another one.
inline std::filesystem::path updateFixture(const std::string& name) {
  return std::filesystem::path(test_paths::kFixturesDir) / "updates" / name;
}

inline std::string readUpdateFixture(const std::string& name) {
  std::ifstream in(updateFixture(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace veltra::testing
