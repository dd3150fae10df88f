#pragma once

// Stored document fixtures under tests/fixtures/documents/: a test requires a
// document to equal its fixture, or rewrites the fixture when
// VELTRA_WRITE_FIXTURES=1.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "documents/document_schema.h"
#include "test_paths.h"

namespace veltra::test {

inline std::string readFixtureFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void checkDocumentFixture(const std::string& name, const nlohmann::json& document) {
  ASSERT_EQ(documentSchema().findViolation(document), std::nullopt) << name << ": " << document.dump();
  const std::string path = std::string(test_paths::kFixturesDir) + "/documents/" + name + ".json";
  if (const char* write = std::getenv("VELTRA_WRITE_FIXTURES"); write && std::string(write) == "1") {
    std::ofstream(path) << document.dump(2) << "\n";
    return;
  }
  const std::string stored = readFixtureFile(path);
  ASSERT_FALSE(stored.empty()) << "missing fixture " << path;
  EXPECT_EQ(nlohmann::json::parse(stored), document) << name;
}

}  // namespace veltra::test
