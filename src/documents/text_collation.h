#pragma once

#include <memory>
#include <string>
#include <string_view>

// Unicode text helpers for matching and ordering: lower-casing by Unicode
// rules (independent of the locale, like a script engine's toLowerCase) and
// locale collation. Strings are UTF-8; UTF-16 is used where positions must
// match what the interface's scripts count.

namespace veltra {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
std::u16string lowerCaseUtf16(std::string_view utf8);

// Orders texts the way the given locale ("en", "ru", ...) sorts them.
class LocaleCollator {
 public:
  explicit LocaleCollator(std::string_view locale);
  ~LocaleCollator();
  LocaleCollator(const LocaleCollator&) = delete;
  LocaleCollator& operator=(const LocaleCollator&) = delete;

  // Negative, zero or positive as `a` sorts before, with or after `b`.
  int compare(std::string_view a, std::string_view b) const;
  // Bytes that order as the texts do under compare(), byte by byte: for
  // ordering many texts again and again.
  std::string sortKey(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace veltra
