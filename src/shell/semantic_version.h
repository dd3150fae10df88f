#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

// A version written as MAJOR.MINOR.PATCH[-PRE.RELEASE][+BUILD], ordered by
// semantic-versioning precedence (build metadata is ignored).
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;  // empty for a release

  friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
  friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) { return (a <=> b) == 0; }
};

// The version in `text` (one leading "v" allowed), or nullopt when it is not
// a well-formed semantic version: missing parts, leading zeros, empty or
// invalid pre-release identifiers, numbers too large.
std::optional<SemanticVersion> parseSemanticVersion(std::string_view text);

// Whether `offered` is a later version than `running`; false when either is
// malformed, so a bad manifest never offers an update.
bool isNewerVersion(std::string_view offered, std::string_view running);

}  // namespace veltra
