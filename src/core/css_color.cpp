/*
 * Decides whether a text is a CSS color that this code accepts: a hex color, an rgb or hsl
 * function, or a known color name. The check works on a trimmed, lower-case copy, whose first
 * character or opening parenthesis picks one of three matchers, so each matcher can assume
 * lower-case input. It looks at shape only and computes no color value. A caller wanting the text
 * itself gets it back trimmed but in its original case.
 */
#include "core/css_color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace veltra {

namespace {

// Entries must be lower case, since the text is lowered before the search; "currentColor" matches
// only through "currentcolor". The search is linear, so order does not matter, but the array size
// has to follow the number of entries.
constexpr std::array<std::string_view, 150> kNamedColors = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black",
    "blanchedalmond", "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse",
    "chocolate", "coral", "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan",
    "darkgoldenrod", "darkgray", "darkgreen", "darkgrey", "darkkhaki", "darkmagenta",
    "darkolivegreen", "darkorange", "darkorchid", "darkred", "darksalmon", "darkseagreen",
    "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise", "darkviolet", "deeppink",
    "deepskyblue", "dimgray", "dimgrey", "dodgerblue", "firebrick", "floralwhite", "forestgreen",
    "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod", "gray", "green", "greenyellow",
    "grey", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki", "lavender",
    "lavenderblush", "lawngreen", "lemonchiffon", "lightblue", "lightcoral", "lightcyan",
    "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey", "lightpink", "lightsalmon",
    "lightseagreen", "lightskyblue", "lightslategray", "lightslategrey", "lightsteelblue",
    "lightyellow", "lime", "limegreen", "linen", "magenta", "maroon", "mediumaquamarine",
    "mediumblue", "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue",
    "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream",
    "mistyrose", "moccasin", "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange",
    "orangered", "orchid", "palegoldenrod", "palegreen", "paleturquoise", "palevioletred",
    "papayawhip", "peachpuff", "peru", "pink", "plum", "powderblue", "purple", "rebeccapurple",
    "red", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown", "seagreen", "seashell",
    "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey", "snow", "springgreen",
    "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "white",
    "whitesmoke", "yellow", "yellowgreen", "transparent", "currentcolor"};

std::string lowered(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values,
  // which non-ASCII bytes can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The result is a view into the argument, so it must not outlive that text.
std::string_view trimmedSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f");
  // A blank text has to leave here: substr would throw on a start of npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

bool isHexColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return false;
  const std::string_view digits = text.substr(1);
  const std::size_t n = digits.size();
  return (n == 3 || n == 4 || n == 6 || n == 8) &&
         std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A number ("-1.5", ".5", "10") optionally followed by one of the units.
bool isNumberToken(std::string_view token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  std::size_t digits = 0;
  bool dot = false;
  for (; i < token.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(token[i])) != 0) {
      ++digits;
    } else if (token[i] == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  // Rejects a lone sign or dot.
  if (digits == 0) return false;
  // Whatever stopped the loop must be exactly one unit: "1.5.2" leaves ".2" and "1e3" leaves "e3",
  // so both fail.
  const std::string_view unit = token.substr(i);
  return unit.empty() || unit == "%" || unit == "deg" || unit == "rad" || unit == "grad" || unit == "turn";
}

bool isFunctionColor(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || text.back() != ')') return false;
  const std::string_view name = text.substr(0, open);
  if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla") return false;
  // Cannot underflow: the last character is ')' and so lies after the '(', making the size at
  // least open + 2.
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  int components = 0;
  bool slash = false;
  while (!inside.empty()) {
    const std::size_t end = inside.find_first_of(" ,/\t");
    const std::string_view token = inside.substr(0, end);
    // Neighbouring separators, as in "1, 2", yield empty tokens that do not count as components.
    if (!token.empty()) {
      if (!isNumberToken(token)) return false;
      ++components;
    }
    if (end == std::string_view::npos) break;
    // The token before the slash is already counted, so "rgb(1 2 3/50%)" arrives here with 3 and
    // ends with 4, while "rgb(1 2/3)" arrives with 2 and fails.
    if (inside[end] == '/') {
      if (slash || components != 3) return false;
      slash = true;
    }
    inside.remove_prefix(end + 1);
  }
  return components == 3 || components == 4;
}

}  // namespace

bool isCssColor(std::string_view value) {
  const std::string text = lowered(trimmedSpaces(value));
  if (text.empty()) return false;
  if (text.front() == '#') return isHexColor(text);
  if (text.find('(') != std::string::npos) return isFunctionColor(text);
  return std::find(kNamedColors.begin(), kNamedColors.end(), text) != kNamedColors.end();
}

std::optional<std::string> cssColorOrNull(std::string_view value) {
  if (!isCssColor(value)) return std::nullopt;
  // Trims the original value again rather than returning the lowered copy, so " Red " gives "Red".
  return std::string(trimmedSpaces(value));
}

}  // namespace veltra
