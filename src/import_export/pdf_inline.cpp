/*
 * Turns the children of one text block into styled runs for the PDF. inlineRuns walks the content
 * array, cleans each text node with withoutEmoji and then lets applyMark write the node's marks
 * onto the run, one after the other. The JSON is checked field by field: a missing or wrongly
 * typed piece is skipped or gets a default look.
 */
#include "import_export/pdf_inline.h"

#include "documents/node_type.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

bool isDroppedCodePoint(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
         (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D;
}

// Length of the UTF-8 sequence starting with `lead` (valid UTF-8 assumed).
std::size_t sequenceLength(unsigned char lead) {
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE, so
  // three.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  return 4;
}

// Joins the payload bits of one sequence: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. The view's
// size picks the case, so it must hold exactly one whole sequence.
char32_t decode(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

// Null unless the attribute is a string, so callers can use get<std::string>() unchecked. The
// pointer leads into `mark` and is valid only as long as that is.
const json* markAttr(const json& mark, const char* name) {
  const auto attrs = mark.find("attrs");
  if (attrs == mark.end() || !attrs->is_object()) return nullptr;
  const auto it = attrs->find(name);
  return it == attrs->end() || !it->is_string() ? nullptr : &*it;
}

void applyMark(PdfRun& run, const json& mark) {
  const std::string_view type = nodeType(mark);
  if (type == "bold") run.bold = true;
  else if (type == "italic") run.italic = true;
  else if (type == "underline") run.underline = true;
  else if (type == "strike") run.strike = true;
  else if (type == "code") run.background = "#eef0f3";
  else if (type == "taskHighlight") run.background = "#fef9c3";
  else if (type == "highlight") {
    const json* color = markAttr(mark, "color");
    run.background = color != nullptr ? color->get<std::string>() : "#fef08a";
  } else if (type == "textStyle") {
    if (const json* color = markAttr(mark, "color")) run.color = color->get<std::string>();
  } else if (type == "link") {
    // Without a string href the run still looks like a link but has no target. The blue set below
    // replaces an earlier textStyle colour.
    if (const json* href = markAttr(mark, "href")) run.link = href->get<std::string>();
    run.color = "#2563eb";
    run.underline = true;
  }
}

}  // namespace

std::string withoutEmoji(std::string_view text) {
  // Validation comes first because sequenceLength and decode trust the lead byte.
  const std::string valid = validUtf8(text);
  std::string kept;
  kept.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size();) {
    const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(valid[i])), valid.size() - i);
    const std::string_view sequence(valid.data() + i, length);
    const char32_t c = decode(sequence);
    const bool regionalIndicator = c >= 0x1F1E6 && c <= 0x1F1FF;
    if (!isDroppedCodePoint(c) && !regionalIndicator) kept.append(sequence);
    i += length;
  }
  // Dropping an emoji between two spaces leaves both, which become one here. Double spaces of the
  // source text collapse too, but spaces on either side of a run boundary stay, as each node is
  // cleaned alone.
  std::string collapsed;
  collapsed.reserve(kept.size());
  for (const char c : kept) {
    if (c == ' ' && collapsed.size() >= 1 && collapsed.back() == ' ') continue;
    collapsed.push_back(c);
  }
  return collapsed;
}

std::vector<PdfRun> inlineRuns(const json& block) {
  std::vector<PdfRun> runs;
  if (!block.is_object()) return runs;
  const auto content = block.find("content");
  if (content == block.end() || !content->is_array()) return runs;
  for (const json& child : *content) {
    const std::string_view type = nodeType(child);
    if (type == "hardBreak") {
      runs.push_back(PdfRun{.text = "\n"});
      continue;
    }
    if (type != "text") continue;
    const auto text = child.find("text");
    if (text == child.end() || !text->is_string()) continue;
    PdfRun run{.text = withoutEmoji(text->get_ref<const std::string&>())};
    const auto marks = child.find("marks");
    if (marks != child.end() && marks->is_array()) {
      for (const json& mark : *marks) applyMark(run, mark);
    }
    // A node that held nothing but emoji leaves no run.
    if (!run.text.empty()) runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace veltra
