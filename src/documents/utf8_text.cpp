/*
 * Repairs, trims, measures and cuts UTF-8 text byte by byte, without decoding code points. Repair
 * checks whole sequences. The counting functions only tell lead bytes from continuation bytes, so
 * their results are meaningful for valid UTF-8, such as `validUtf8` returns.
 */
#include "documents/utf8_text.h"

namespace veltra {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when invalid.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // These bounds apply to the second byte only. Narrowing them rejects overlong forms (E0 80 80),
  // surrogates (from ED A0) and values above U+10FFFF (from F4 90).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end on a sequence cut
  // short.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII, most of any text, are copied at once.
    std::size_t ascii = i;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      out.append(text.substr(i, ascii - i));
      i = ascii;
      continue;
    }
    const std::size_t length = sequenceLength(text, i);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      // Advancing one byte gives each bad byte its own U+FFFD: E2 82 followed by "A" becomes two
      // replacement characters and "A".
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string collapseHtmlWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inSpace = false;
  for (const char c : text) {
    if (isHtmlSpace(c)) {
      // Only the first space of a run is written, so "a \n b" becomes "a b". Runs at the ends
      // shrink to one space but are not removed.
      if (!inSpace) out.push_back(' ');
      inSpace = true;
    } else {
      out.push_back(c);
      inSpace = false;
    }
  }
  return out;
}

std::string_view trimText(std::string_view text) {
  const auto spaceAtFront = [&]() -> std::size_t {
    if (text.empty()) return 0;
    if (isHtmlSpace(text.front()) || text.front() == '\v') return 1;
    // A no-break space takes two bytes in UTF-8, so the helpers return how many bytes to drop,
    // with 0 ending the loops below.
    return text.starts_with("\xC2\xA0") ? 2 : 0;
  };
  const auto spaceAtBack = [&]() -> std::size_t {
    if (text.empty()) return 0;
    if (isHtmlSpace(text.back()) || text.back() == '\v') return 1;
    return text.ends_with("\xC2\xA0") ? 2 : 0;
  };
  for (std::size_t n = spaceAtFront(); n > 0; n = spaceAtFront()) text.remove_prefix(n);
  for (std::size_t n = spaceAtBack(); n > 0; n = spaceAtBack()) text.remove_suffix(n);
  return text;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;
    // A four-byte sequence is a surrogate pair in UTF-16, so "a" followed by one such character
    // counts as 3.
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls just before the lead byte of the next character, so no sequence is split.
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace veltra
