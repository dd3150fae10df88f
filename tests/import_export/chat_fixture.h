#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "test_paths.h"

namespace veltra::testing {

// A file of tests/fixtures/chats/ as text.
inline std::string chatFixture(const std::string& name) {
  std::ifstream in(std::string(test_paths::kFixturesDir) + "/chats/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace veltra::testing
