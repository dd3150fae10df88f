/*
 * Trims text by viewing it as UTF-8 bytes: one helper measures a space at the front, the other
 * finds one at the end by trying short tails.
 */
#include "core/store_lists.h"

#include <array>

namespace veltra {

namespace {

// Length of the white-space character at the start of `text`, or 0.
std::size_t spaceAt(std::string_view text) {
  static constexpr std::array<std::string_view, 19> kUnicodeSpaces{
      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
      "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
      "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
  };
  if (text.empty()) return 0;
  const char first = text.front();
  if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
  for (const auto space : kUnicodeSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t spaceBefore(std::string_view text) {
  // The longest space in the table takes three bytes. The tail must be one space exactly: for "a"
  // plus U+00A0 (bytes C2 A0), length 1 sees only A0 and fails, length 2 matches.
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const std::string_view tail = text.substr(text.size() - length);
    if (spaceAt(tail) == length) return length;
  }
  return 0;
}

}  // namespace

std::string trimText(std::string_view text) {
  while (const std::size_t length = spaceAt(text)) text.remove_prefix(length);
  while (const std::size_t length = spaceBefore(text)) text.remove_suffix(length);
  // Copied only once, after the view has shrunk; text of nothing but spaces gives an empty string.
  return std::string(text);
}

}  // namespace veltra
