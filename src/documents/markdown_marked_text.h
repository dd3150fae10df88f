#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "documents/markdown_inline.h"

namespace veltra {

// Writes the text nodes of one inline run with their marks (strike, italic,
// bold, code, link). A mark that neighbouring nodes share stays open across
// them: two bold pieces written apart would give "**a****b**", which reads as
// bold text holding four stars. Of the marks opened together, the one that
// goes on longest opens first, so it need not close when a shorter one ends.
class MarkedTextWriter {
 public:
  explicit MarkedTextWriter(InlineMarkdown& out) : out_(out) {}

  // Writes the text node `children[index]`; the nodes after it tell how long
  // its marks go on.
  void text(const nlohmann::json& children, std::size_t index);
  // Closes every open mark and link: before a node that is not text, and at
  // the end of the run.
  void finish();

  // The emphasis marks, outermost first when opened together.
  enum Emphasis : std::size_t { kStrike, kItalic, kBold, kEmphasisCount };
  struct Marks {
    std::array<bool, kEmphasisCount> emphasis{};
    bool code = false;
    std::optional<std::string> href;
    bool operator==(const Marks&) const = default;
  };

 private:
  void closeFrom(std::size_t depth);
  void writePending();
  void closeLink();
  void flushCode();

  InlineMarkdown& out_;
  std::vector<Emphasis> open_;        // outermost first
  std::optional<std::string> href_;  // the open link's target
  std::string pending_;              // whitespace after the last text, placed once the next marks are known
  std::optional<Marks> codeMarks_;   // a code span being gathered from neighbouring code nodes
  std::string code_;
};

}  // namespace veltra
