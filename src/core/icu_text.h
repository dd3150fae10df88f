/*
 * Converts an ICU string, held as UTF-16, to a UTF-8 `std::string`.
 */
#pragma once

#include <string>

#include <unicode/unistr.h>

namespace veltra {

inline std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace veltra
