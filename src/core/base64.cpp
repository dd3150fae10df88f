/*
 * Converts between raw bytes and base64 text with libsodium, which each function initialises first
 * because repeated initialisation is harmless.
 */
#include "core/base64.h"

#include <sodium.h>

#include <stdexcept>

namespace veltra {

std::optional<std::string> decodeBase64(std::string_view text) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  // Three bytes per four characters plus three spare; "TWFu" reserves 6 and `length` cuts that to
  // 3.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  const int failed = sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                                       text.data(), text.size(), nullptr, &length, &end,
                                       sodium_base64_VARIANT_ORIGINAL);
  // Given an `end` pointer, libsodium can stop at a foreign character without failing, so the
  // position must be checked as well.
  if (failed != 0 || end != text.data() + text.size()) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::string encodeBase64(std::string_view bytes) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

}  // namespace veltra
