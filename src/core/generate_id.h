#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace veltra {

constexpr std::size_t kDefaultIdLength = 21;

// A random identifier of `length` characters drawn from the 64-character
// URL-safe alphabet by cryptographically random bytes.
std::string generateId(std::size_t length = kDefaultIdLength);

// Source of new identifiers, injectable so tests get deterministic ids.
using IdGenerator = std::function<std::string(std::size_t length)>;

}  // namespace veltra
