#include "core/generate_id.h"

#include <sodium.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace veltra {

namespace {
constexpr std::string_view kAlphabet =
    "useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict";
static_assert(kAlphabet.size() == 64);
}  // namespace

std::string generateId(std::size_t length) {
  // randombytes_buf needs no sodium_init() once libsodium picked its source;
  // calling it is cheap and makes the first use safe.
  if (sodium_init() < 0) {
    // Without a random source no id can be made safely; this cannot recover.
    std::abort();
  }
  std::vector<unsigned char> bytes(length);
  randombytes_buf(bytes.data(), bytes.size());
  std::string id;
  id.reserve(length);
  for (std::size_t index = length; index-- > 0;) id.push_back(kAlphabet[bytes[index] & 63U]);
  return id;
}

}  // namespace veltra
