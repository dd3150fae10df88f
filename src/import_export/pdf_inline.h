#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltra {

// One run of text of a PDF paragraph with the look its marks give it.
struct PdfRun {
  std::string text{};
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<std::string> color{};       // a colour as the document stores it
  std::optional<std::string> background{};  // likewise
  std::optional<std::string> link{};        // the target address
};

// The runs of a text block's children (paragraph, heading, summary): text
// nodes with their marks, hard breaks as line feeds; anything else (task
// mentions included) is dropped. Marks apply in their order: a later colour
// or background replaces an earlier one, decorations add up.
std::vector<PdfRun> inlineRuns(const nlohmann::json& block);

// `text` without emoji, pictographs, dingbats, variation selectors,
// regional indicators and zero-width joiners; space runs left behind
// collapse to one space.
std::string withoutEmoji(std::string_view text);

}  // namespace veltra
