#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltra {

struct HtmlNestingLimits {
  std::size_t maxDepth = 256;          // open elements at once
  std::size_t maxFormattingDepth = 16;  // open b, i, a, font, ... at once
};

// Drops the start tags (and their matching end tags) that would open elements
// beyond the limits, keeping all text. The HTML5 tree builder scans its stack
// of open elements for nearly every tag, so unbounded nesting makes parsing
// quadratic; this cheap pass bounds it before parsing. The scan approximates
// tree building (implied end tags of p, li, table cells, ...), erring towards
// counting an element as still open.
std::string limitHtmlNesting(std::string_view html, const HtmlNestingLimits& limits = {});

}  // namespace veltra
