#include "documents/markdown_inline.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltra {

namespace {

constexpr char kSyntax = 's';
constexpr char kText = 't';
constexpr char kLinkText = 'l';
constexpr char kCode = 'c';

bool isTextKind(char kind) { return kind == kText || kind == kLinkText; }
bool isMarkdownPunctuation(char c) { return std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(c) != std::string_view::npos; }
bool isLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isLatinLetterOrDigit(char c) { return isLatinLetter(c) || isDecimalDigit(c); }
bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isLineBreakChar(char c) { return c == '\n' || c == '\r'; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How a character next to an emphasis delimiter counts for the flanking rules.
enum class Flank { Space, Punctuation, Other };

Flank flankOf(UChar32 c) {
  if (c < 0 || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return Flank::Space;
  if (c < 0x80) return isMarkdownPunctuation(static_cast<char>(c)) ? Flank::Punctuation : Flank::Other;
  if (u_charType(c) == U_SPACE_SEPARATOR) return Flank::Space;
  return u_ispunct(c) ? Flank::Punctuation : Flank::Other;
}

// The character before byte `pos` (the run's start counts as a space).
Flank flankBefore(const std::string& s, std::size_t pos) {
  if (pos == 0) return Flank::Space;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  int32_t offset = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_PREV(bytes, 0, offset, c);
  return flankOf(c);
}

// The character at byte `pos` (the run's end counts as a space).
Flank flankAt(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return Flank::Space;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  int32_t offset = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(bytes, offset, static_cast<int32_t>(s.size()), c);
  return flankOf(c);
}

struct Flanking {
  bool left = false;
  bool right = false;
};

Flanking flanking(Flank before, Flank after) {
  return {after != Flank::Space && (after != Flank::Punctuation || before != Flank::Other),
          before != Flank::Space && (before != Flank::Punctuation || after != Flank::Other)};
}

// Offset into `line` of the character to escape so that the line does not
// open a block (heading, quote, list item, rule, setext underline, fence,
// checkbox, table delimiter row), or nothing.
std::optional<std::size_t> blockOpenerAt(std::string_view line) {
  if (line.empty()) return std::nullopt;
  const char first = line[0];
  std::string nonBlank;
  for (const char c : line) {
    if (!isSpaceOrTab(c)) nonBlank.push_back(c);
  }
  if (!nonBlank.empty() && std::all_of(nonBlank.begin(), nonBlank.end(), [&](char c) { return c == nonBlank[0]; })) {
    const char repeated = nonBlank[0];
    if (repeated == '=' || repeated == '-') return 0;  // setext underline or rule
    if ((repeated == '*' || repeated == '_') && nonBlank.size() >= 3) return 0;
  }
  const auto endsMarker = [&](std::size_t at) { return at >= line.size() || isSpaceOrTab(line[at]); };
  if (first == '#') {
    const std::size_t hashes = line.find_first_not_of('#');
    if (hashes == std::string_view::npos ? line.size() <= 6 : hashes <= 6 && endsMarker(hashes)) return 0;
  }
  if (first == '>') return 0;
  if ((first == '-' || first == '+' || first == '*') && endsMarker(1)) return 0;
  if ((first == '`' || first == '~') && line.find_first_not_of(first) >= 3) return 0;
  if (isDecimalDigit(first)) {
    std::size_t digits = 0;
    while (digits < line.size() && isDecimalDigit(line[digits])) ++digits;
    if (digits <= 9 && digits < line.size() && (line[digits] == '.' || line[digits] == ')') && endsMarker(digits + 1)) {
      return digits;
    }
  }
  if (first == '[' && line.size() >= 3 && std::string_view(" xX").find(line[1]) != std::string_view::npos &&
      line[2] == ']' && endsMarker(3)) {
    return 0;
  }
  if (line.find_first_not_of("|-: \t") == std::string_view::npos && line.find('-') != std::string_view::npos) return 0;
  return std::nullopt;
}

// "&name;", "&#123;" or "&#x1F;" starting at `pos`: a reference the parser
// would decode.
bool isEntityAt(const std::string& s, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '#') {
    ++i;
    const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    const std::size_t start = i;
    while (i < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[i])) != 0 : isDecimalDigit(s[i]))) ++i;
    return i > start && i - start <= (hex ? 6U : 7U) && i < s.size() && s[i] == ';';
  }
  const std::size_t start = i;
  while (i < s.size() && isLatinLetterOrDigit(s[i])) ++i;
  return i > start && isLatinLetter(s[start]) && i - start <= 32 && i < s.size() && s[i] == ';';
}

bool endsWithLower(const std::string& s, std::size_t end, std::string_view word) {
  if (end < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiLower(s[end - word.size() + i]) != word[i]) return false;
  }
  return true;
}

// A bare URL the autolink extension would turn into a link: escaping the
// scheme's colon or the dot after "www" keeps it text.
bool opensBareUrl(const std::string& s, std::size_t pos) {
  if (s[pos] == ':') {
    return s.compare(pos + 1, 2, "//") == 0 &&
           (endsWithLower(s, pos, "http") || endsWithLower(s, pos, "https") || endsWithLower(s, pos, "ftp"));
  }
  return s[pos] == '.' && endsWithLower(s, pos, "www") && (pos == 3 || !isLatinLetterOrDigit(s[pos - 4]));
}

// Length of an empty-source image "![alt]()" of text at `pos` whose alt is
// plain: the import turns it into exactly this text again, so it stays as is.
std::size_t plainEmptyImageAt(const std::string& s, const std::string& kinds, std::size_t pos) {
  if (s.compare(pos, 2, "![") != 0) return 0;
  std::size_t i = pos + 2;
  while (i < s.size() && kinds[i] == kText && std::string_view("\\`*_~[]<>&!\n\r").find(s[i]) == std::string_view::npos) ++i;
  const std::size_t altLength = i - (pos + 2);
  if (altLength == 0 || isSpaceOrTab(s[pos + 2]) || isSpaceOrTab(s[i - 1])) return 0;
  if (s.compare(i, 3, "]()") != 0 || kinds.compare(i, 3, std::string(3, kText)) != 0) return 0;
  return i + 3 - pos;
}

}  // namespace

void InlineMarkdown::append(std::string_view chars, char kind) {
  chars_.append(chars);
  kinds_.append(chars.size(), kind);
}

void InlineMarkdown::syntax(std::string_view markdown) { append(markdown, kSyntax); }

void InlineMarkdown::text(std::string_view text) {
  const char kind = linkDepth_ > 0 ? kLinkText : kText;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    bool breaksLine = false;
    while (end < text.size() && (isSpaceOrTab(text[end]) || isLineBreakChar(text[end]))) breaksLine |= isLineBreakChar(text[end++]);
    if (breaksLine) {
      append(place_.singleLine ? " " : "\n", kind);
      i = end;
      continue;
    }
    if (end == i) ++end;
    append(text.substr(i, end - i), kind);
    i = end;
  }
}

void InlineMarkdown::codeSpan(std::string_view code) {
  if (code.empty()) return;
  std::string content(code);
  std::replace_if(content.begin(), content.end(), isLineBreakChar, ' ');
  std::size_t longest = 0;
  for (std::size_t i = 0; i < content.size();) {
    const std::size_t end = std::min(content.find_first_not_of('`', i), content.size());
    longest = std::max(longest, end - i);
    i = end == i ? i + 1 : end;
  }
  const std::string fence(longest + 1, '`');
  // The parser drops one space at each end when both ends have one.
  const bool allSpaces = content.find_first_not_of(' ') == std::string::npos;
  const bool pad = content.front() == '`' || content.back() == '`' ||
                   (!allSpaces && content.front() == ' ' && content.back() == ' ');
  syntax(pad ? fence + " " : fence);
  append(content, kCode);
  syntax(pad ? " " + fence : fence);
}

void InlineMarkdown::openLink() {
  syntax("[");
  ++linkDepth_;
}

void InlineMarkdown::closeLink(std::string_view href) {
  // A target with spaces, parentheses or angle brackets would end early or
  // not be a target at all: it goes between angle brackets.
  if (href.find_first_of(" \t()<>\\") == std::string_view::npos) {
    syntax("](" + std::string(href) + ")");
  } else {
    std::string quoted;
    for (const char c : href) {
      if (c == '<' || c == '>' || c == '\\') quoted.push_back('\\');
      quoted.push_back(c);
    }
    syntax("](<" + quoted + ">)");
  }
  if (linkDepth_ > 0) --linkDepth_;
}

std::string InlineMarkdown::markdown() const {
  // Spaces of the text that open a line would read as indentation, and
  // spaces that end one as a hard break: drop them.
  std::vector<bool> beforeLineEnd(chars_.size(), false);
  for (std::size_t i = chars_.size(); i-- > 0;) {
    const bool next = i + 1 < chars_.size() && (chars_[i + 1] == '\n' || beforeLineEnd[i + 1]);
    beforeLineEnd[i] = next && isSpaceOrTab(chars_[i]);
  }
  std::string s;
  std::string kinds;
  bool lineStart = place_.startsLine;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    if ((beforeLineEnd[i] && isTextKind(kinds_[i])) || (lineStart && isTextKind(kinds_[i]) && isSpaceOrTab(chars_[i]))) continue;
    lineStart = chars_[i] == '\n';
    s.push_back(chars_[i]);
    kinds.push_back(kinds_[i]);
  }

  std::vector<bool> escape(s.size(), false);
  std::vector<bool> keep(s.size(), false);
  const auto escapeText = [&](std::size_t at) {
    if (at < s.size() && isTextKind(kinds[at])) escape[at] = true;
  };

  for (std::size_t start = 0; start < s.size();) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    if ((start > 0 || place_.startsLine) && isTextKind(kinds[start])) {
      if (const auto at = blockOpenerAt(std::string_view(s).substr(start, end - start))) escapeText(start + *at);
    }
    start = end + 1;
  }

  // Backticks in text only matter when another backtick run could pair with them.
  std::size_t backtickRuns = 0;
  bool onlyTextBackticks = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '`') continue;
    if (i == 0 || s[i - 1] != '`') ++backtickRuns;
    onlyTextBackticks &= isTextKind(kinds[i]);
  }
  const bool backticksPair = backtickRuns > 1 || !onlyTextBackticks;

  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!isTextKind(kinds[i])) continue;
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    switch (c) {
      case '\\':
        if (isMarkdownPunctuation(next) || isLineBreakChar(next)) escape[i] = true;
        break;
      case '*':
      case '_': {
        std::size_t end = i;
        while (end < s.size() && s[end] == c) ++end;
        const Flank before = flankBefore(s, i);
        const Flank after = flankAt(s, end);
        const Flanking f = flanking(before, after);
        const bool opensOrCloses =
            c == '*' ? f.left || f.right
                     : (f.left && (!f.right || before == Flank::Punctuation)) ||
                           (f.right && (!f.left || after == Flank::Punctuation));
        for (std::size_t j = i; j < end; ++j) {
          if (opensOrCloses) escapeText(j);
        }
        i = end - 1;
        break;
      }
      case '~':
        if (next == '~' || (i > 0 && s[i - 1] == '~')) escape[i] = true;
        break;
      case '`':
        if (backticksPair) escape[i] = true;
        break;
      case '[':
        if (kinds[i] == kLinkText) escape[i] = true;
        break;
      case ']':
        if (kinds[i] == kLinkText || next == '(' || next == '[') escape[i] = true;
        // The checklist extension checks an item that holds "[x]" anywhere.
        if (i >= 2 && s[i - 2] == '[' && (s[i - 1] == 'x' || s[i - 1] == 'X')) escape[i] = true;
        // "[label]: target" opening a paragraph would be a link definition.
        if (next == ':' && place_.startsLine && s[0] == '[' && isTextKind(kinds[0])) escape[i] = true;
        break;
      case '!':
        if (next == '[' && kinds[i + 1] == kSyntax) escape[i] = true;
        if (kinds[i] == kText) {
          const std::size_t image = plainEmptyImageAt(s, kinds, i);
          std::fill_n(keep.begin() + static_cast<std::ptrdiff_t>(i), image, true);
        }
        break;
      case '<':
        if (isLatinLetter(next) || next == '/' || next == '!' || next == '?') escape[i] = true;
        break;
      case '&':
        if (isEntityAt(s, i)) escape[i] = true;
        break;
      case ':':
      case '.':
        // Inside a link's text no URL is linked again.
        if (kinds[i] == kText && opensBareUrl(s, i)) escape[i] = true;
        break;
      default:
        break;
    }
  }

  if (place_.heading) {
    // A closing sequence: trailing "#"s after a space, or the whole text.
    const std::size_t last = s.find_last_not_of(" \t");
    if (last != std::string::npos && s[last] == '#') {
      std::size_t first = last;
      while (first > 0 && s[first - 1] == '#') --first;
      if (first == 0 || isSpaceOrTab(s[first - 1])) escapeText(first);
    }
  }

  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (escape[i] && !keep[i]) out.push_back('\\');
    out.push_back(s[i]);
  }
  return out;
}

std::string fencedCodeBlock(std::string_view language, std::string_view code) {
  // An info string after a backtick fence may not hold a backtick.
  const char fenceChar = language.find('`') == std::string_view::npos ? '`' : '~';
  std::size_t longest = 0;
  for (std::size_t i = 0; i < code.size();) {
    const std::size_t end = std::min(code.find_first_not_of(fenceChar, i), code.size());
    longest = std::max(longest, end - i);
    i = end == i ? i + 1 : end;
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), fenceChar);
  return fence + std::string(language) + "\n" + std::string(code) + "\n" + fence;
}

}  // namespace veltra
