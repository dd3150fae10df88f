#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// True when `value` (surrounding white space ignored) is a CSS colour of the
// forms documents and settings use: `#` with 3, 4, 6 or 8 hex digits, a named
// colour (`transparent` and `currentcolor` included), or rgb()/rgba()/hsl()/
// hsla() holding three or four plain numbers (optionally with %, deg, rad,
// grad or turn), separated by commas or spaces, the last optionally after
// "/". Anything else — several declarations, url(), var(), expressions — is
// refused, so an accepted value can be written into a style as it is.
bool isCssColor(std::string_view value);

// The trimmed colour when `value` is one, else nullopt.
std::optional<std::string> cssColorOrNull(std::string_view value);

}  // namespace veltra
