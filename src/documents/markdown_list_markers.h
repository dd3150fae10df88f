#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "documents/utf8_text.h"

// How the Markdown export writes list markers so that lists come back apart.

namespace veltra {

// The list's first line is a marker with nothing after it.
inline bool startsWithEmptyItem(const std::string& list) {
  const std::string_view line = trimText(std::string_view(list).substr(0, list.find('\n')));
  return line == "-" || line == "*" ||
         (line.size() >= 2 && (line.back() == '.' || line.back() == ')') &&
          std::all_of(line.begin(), line.end() - 1, [](char c) { return c >= '0' && c <= '9'; }));
}

// Two lists in a row with the same kind of marker would read as one list:
// every second one is written with the other bullet ("*") or delimiter (")").
class ListMarkerStyle {
 public:
  // Whether the next list, of `type`, takes the other marker.
  bool alternateFor(std::string_view type) {
    const bool ordered = type == "orderedList";
    const bool alternate = previousOrdered_ == ordered && !previousAlternate_;
    previousOrdered_ = ordered;
    previousAlternate_ = alternate;
    return alternate;
  }
  // A block other than a list stands between the lists.
  void reset() {
    previousOrdered_.reset();
    previousAlternate_ = false;
  }

 private:
  std::optional<bool> previousOrdered_;
  bool previousAlternate_ = false;
};

}  // namespace veltra
