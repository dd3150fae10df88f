/*
 * Parses semantic versions and ranks them by precedence. Parsing cuts the text from the outside
 * in, first build metadata, then the pre-release, then the three numbers, and gives up at the
 * first malformed piece. The comparison depends on that strictness: it takes numeric identifiers
 * to have no leading zeros. The update check joins the two, so malformed text on either side means
 * no newer version.
 */
#include "shell/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace veltra {

namespace {

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part: digits without a leading zero (except "0" itself).
std::optional<std::uint64_t> number(std::string_view text) {
  // "0" and "10" pass; "01" and the empty text do not.
  if (!isDigits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone are not enough: 18446744073709551615 still fits 64 bits, one more is out of range
  // and gives nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty parts so that callers can reject them: "1..2" gives "1", "" and "2", and an empty
// text gives one empty part. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool isIdentifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Numeric identifiers compare as numbers and rank below alphanumeric ones.
std::strong_ordering compareIdentifiers(const std::string& a, const std::string& b) {
  const bool aNumeric = isDigits(a);
  const bool bNumeric = isDigits(b);
  if (aNumeric && bNumeric) {
    // Without leading zeros the longer number is the larger, so "9" ranks below "10" with no
    // conversion. At equal length, text order is numeric order.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (aNumeric != bNumeric) return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
  // Plain character order, in which capitals come before small letters: "Beta" ranks below
  // "alpha".
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); order != 0) {
    return order;
  }
  // A pre-release ranks below the release it leads to.
  if (a.preRelease.empty() != b.preRelease.empty()) {
    return a.preRelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t shared = std::min(a.preRelease.size(), b.preRelease.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (const auto order = compareIdentifiers(a.preRelease[i], b.preRelease[i]); order != 0) return order;
  }
  // All shared identifiers are equal here, so the longer list wins: 1.0.0-alpha ranks below
  // 1.0.0-alpha.1.
  return a.preRelease.size() <=> b.preRelease.size();
}

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata goes first because it may itself contain a dash: in "1.0.0+a-b" the dash must
  // not start a pre-release. It is checked, then dropped.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (const std::string_view build : split(text.substr(plus + 1), '.')) {
      if (!isIdentifier(build)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  std::string_view pre;
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    // "1.0.0-" must fail here, since further down an empty `pre` means there was no pre-release.
    if (pre.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]);
  const auto minor = number(core[1]);
  const auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  SemanticVersion version{*major, *minor, *patch, {}};
  if (!pre.empty()) {
    for (const std::string_view identifier : split(pre, '.')) {
      if (!isIdentifier(identifier)) return std::nullopt;
      // Refuses "rc.01", which would break the length comparison in compareIdentifiers; "01a" is
      // alphanumeric and passes.
      if (isDigits(identifier) && !number(identifier)) return std::nullopt;
      version.preRelease.emplace_back(identifier);
    }
  }
  return version;
}

bool isNewerVersion(std::string_view offered, std::string_view running) {
  const auto candidate = parseSemanticVersion(offered);
  const auto current = parseSemanticVersion(running);
  return candidate && current && *candidate > *current;
}

}  // namespace veltra
