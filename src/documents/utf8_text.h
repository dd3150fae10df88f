#pragma once

#include <string>
#include <string_view>

namespace veltra {

// `text` with every invalid UTF-8 sequence replaced by U+FFFD, so that it can
// go into JSON (which refuses invalid UTF-8).
std::string validUtf8(std::string_view text);

// Runs of HTML whitespace (space, tab, line feed, carriage return, form feed)
// replaced by one space.
std::string collapseHtmlWhitespace(std::string_view text);

// `text` without leading and trailing whitespace (ASCII whitespace and U+00A0,
// as a script engine's trim would remove in the texts we handle).
std::string_view trimText(std::string_view text);

// Number of UTF-16 code units `text` (valid UTF-8) takes: the length a script
// engine reports for the same string.
std::size_t utf16Length(std::string_view text);

// The first `count` Unicode characters of `text` (valid UTF-8).
std::string_view firstCharacters(std::string_view text, std::size_t count);

}  // namespace veltra
