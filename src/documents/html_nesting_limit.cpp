/*
 * Copies HTML through while leaving out tags that would nest too deeply. limitHtmlNesting scans
 * the text once from '<' to '<' and hands lower-cased tag names to a NestingTracker, whose answer
 * decides whether the tag is copied. The tracker keeps a stack of elements it let open and a
 * second stack of start tags it refused, so that a later end tag can be matched to the right one.
 * Calls must follow document order, since each answer depends on the tags before it. No tree is
 * built; comments, declarations and text pass through unchanged.
 */
#include "documents/html_nesting_limit.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace veltra {

namespace {

// Compares exactly, so names must already be lower case. Each array's size has to equal its number
// of entries: a spare slot would be an empty view and match an empty name.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoidElement(std::string_view name) {
  static constexpr std::array<std::string_view, 15> kNames = {
      "area", "base", "br", "col", "embed", "hr", "img", "input",
      "link", "meta", "param", "source", "track", "wbr", "keygen"};
  return isOneOf(name, kNames);
}

// After these start tags the scanner looks for nothing but the matching end tag, so a '<' inside a
// script is not taken for markup.
bool isRawTextElement(std::string_view name) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript",
      "plaintext"};
  return isOneOf(name, kNames);
}

bool isFormattingElement(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"};
  return isOneOf(name, kNames);
}

// "p" is in the list itself, so a run of unclosed <p> tags stays one level deep instead of adding
// a level each.
bool closesParagraph(std::string_view name) {
  static constexpr std::array<std::string_view, 31> kNames = {
      "address", "article", "aside", "blockquote", "details", "dialog", "div", "dl",
      "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3",
      "h4", "h5", "h6", "header", "hgroup", "hr", "main", "menu",
      "nav", "ol", "p", "pre", "section", "table", "ul"};
  return isOneOf(name, kNames);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isTagNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

// Position of the case-insensitive `needle` at or after `from`, or npos.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  // Clamping `from` keeps the start iterator inside the text, even when the caller's position lies
  // past the end.
  const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                              text.end(), needle.begin(), needle.end(),
                              [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// Invariants: openCount_ holds how often each name occurs in open_, and formatting_ how many
// entries of open_ are formatting elements. Both change only together with open_.
class NestingTracker {
 public:
  explicit NestingTracker(const HtmlNestingLimits& limits) : limits_(limits) {}

  // Applies the implied end tags of a start tag, then reports whether the
  // element may open.
  bool open(const std::string& name) {
    // In <ul><li>a<li>b the second li pops the first, so a long flat list stays at depth two. The
    // list barriers keep an item of a nested list from closing the outer item.
    if (name == "li") popThrough(name, {"ul", "ol"});
    if (name == "dd" || name == "dt") {
      popThrough("dd", {"dl"});
      popThrough("dt", {"dl"});
    }
    // Popping the row takes its open cell along, as popThrough removes everything inside the
    // match.
    if (name == "tr") popThrough("tr", {"table"});
    if (name == "td" || name == "th") {
      popThrough("td", {"tr", "table"});
      popThrough("th", {"tr", "table"});
    }
    if (name == "option") popThrough("option", {"select"});
    if (closesParagraph(name)) popThrough("p", {"table", "td", "th", "button"});
    // Void elements have no content or end tag, so they are never pushed. The check follows the
    // paragraph step because hr ends a paragraph too.
    if (isVoidElement(name)) return true;
    const bool formatting = isFormattingElement(name);
    if (open_.size() >= limits_.maxDepth || (formatting && formatting_ >= limits_.maxFormattingDepth)) {
      dropped_.push_back(name);
      return false;
    }
    open_.push_back(name);
    ++openCount_[name];
    if (formatting) ++formatting_;
    return true;
  }

  // Reports whether the end tag belongs to a dropped start tag.
  bool close(const std::string& name) {
    // Only the latest refusal is compared. With a formatting limit of 16 and 18 nested <b>, two
    // are refused; the first two </b> are swallowed here and the other 16 pop the kept ones.
    if (!dropped_.empty() && dropped_.back() == name) {
      dropped_.pop_back();
      return true;
    }
    // Without barriers an end tag closes its element across anything still open inside it; one
    // that matches nothing changes nothing, yet is still copied.
    popThrough(name, {});
    return false;
  }

 private:
  // Pops the innermost open `name` and everything inside it, unless one of
  // `barriers` is open inside it.
  void popThrough(const std::string& name, std::initializer_list<std::string_view> barriers) {
    // Spares a walk over the whole stack for names that are not open, such as stray end tags.
    if (const auto it = openCount_.find(name); it == openCount_.end() || it->second == 0) return;
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (open_[i] == name) {
        for (std::size_t j = i; j < open_.size(); ++j) {
          if (isFormattingElement(open_[j])) --formatting_;
          --openCount_[open_[j]];
        }
        open_.resize(i);
        return;
      }
      if (std::find(barriers.begin(), barriers.end(), open_[i]) != barriers.end()) return;
    }
  }

  const HtmlNestingLimits& limits_;
  std::vector<std::string> open_;
  std::vector<std::string> dropped_;
  std::unordered_map<std::string, std::size_t> openCount_;  // open elements per name
  std::size_t formatting_ = 0;
};

}  // namespace

// Every branch moves i past what it handled, so the loop ends. Output is made of separate pieces
// of the input in order, so the reserved size is enough.
std::string limitHtmlNesting(std::string_view html, const HtmlNestingLimits& limits) {
  std::string out;
  out.reserve(html.size());
  NestingTracker tracker(limits);
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, lt - i));
    i = lt;
    const std::string_view rest = html.substr(i);
    if (rest.starts_with("<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end + 3;
      out.append(html.substr(i, stop - i));
      i = stop;
      continue;
    }
    const bool isEnd = rest.size() > 1 && rest[1] == '/';
    const std::size_t nameStart = i + (isEnd ? 2 : 1);
    if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
      const std::size_t end = html.find('>', i);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end + 1;
      out.append(html.substr(i, stop - i));
      i = stop;
      continue;
    }
    // Without a letter after "<" or "</" this is text, as in "a < b": one character is copied and
    // scanning resumes right behind it.
    if (nameStart >= html.size() || !isAsciiAlpha(html[nameStart])) {
      out.push_back('<');
      ++i;
      continue;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < html.size() && !isTagNameEnd(html[nameEnd])) ++nameEnd;
    std::string name(html.substr(nameStart, nameEnd - nameStart));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return lowerAscii(c); });
    std::size_t k = nameEnd;
    // A '>' inside quotes does not end the tag: <a title="x>y"> is read as one tag. If no closing
    // '>' is found, the tag runs to the end of the input.
    char quote = 0;
    for (; k < html.size(); ++k) {
      const char c = html[k];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    const std::size_t tagEnd = k < html.size() ? k + 1 : html.size();
    const std::string_view tag = html.substr(i, tagEnd - i);
    i = tagEnd;
    if (isEnd) {
      if (!tracker.close(name)) out.append(tag);
      continue;
    }
    const bool kept = tracker.open(name);
    if (kept) out.append(tag);
    if (!isRawTextElement(name)) continue;
    // Raw text runs to its end tag; a dropped element takes its text along so
    // that script or style text never turns into document text.
    const std::size_t close = findNoCase(html, "</" + name, i);
    const std::size_t stop = close == std::string_view::npos ? html.size() : close;
    if (kept) out.append(html.substr(i, stop - i));
    // Stops in front of the end tag, not behind it, so that the main loop reads it and the tracker
    // can close or swallow it.
    i = stop;
  }
  return out;
}

}  // namespace veltra
