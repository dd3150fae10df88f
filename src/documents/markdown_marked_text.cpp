/*
 * Turns text nodes with marks into Markdown by comparing the marks of the next node with a stack
 * of open emphasis, the open link and a code span under way. text() settles gathered code, closes
 * what ends, writes held-back whitespace and then opens what begins, so whitespace falls outside
 * the delimiters that change there. Emphasis is nested inside links. Nodes must arrive in document
 * order, and finish() must come last, because code, trailing whitespace and closing delimiters are
 * held until then.
 */
#include "documents/markdown_marked_text.h"

#include <algorithm>
#include <string_view>

#include "documents/node_type.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

using Emphasis = MarkedTextWriter::Emphasis;
using Marks = MarkedTextWriter::Marks;

// Indexed by Emphasis, so the order here must match the enum.
constexpr std::array<std::string_view, MarkedTextWriter::kEmphasisCount> kDelimiters = {"~~", "*", "**"};

std::string textOf(const json& node) {
  const auto it = node.find("text");
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Marks of other types are dropped, and a link without a string target counts as no link.
Marks marksOf(const json& node) {
  Marks marks;
  const auto list = node.find("marks");
  if (list == node.end() || !list->is_array()) return marks;
  for (const json& mark : *list) {
    const std::string_view type = nodeType(mark);
    if (type == "strike") marks.emphasis[MarkedTextWriter::kStrike] = true;
    if (type == "italic") marks.emphasis[MarkedTextWriter::kItalic] = true;
    if (type == "bold") marks.emphasis[MarkedTextWriter::kBold] = true;
    if (type == "code") marks.code = true;
    if (type == "link") {
      const json* href = nodeAttr(mark, "href");
      if (href != nullptr && href->is_string()) marks.href = href->get<std::string>();
    }
  }
  return marks;
}

bool isBlank(const std::string& text) { return trimText(text).empty(); }

// How many text nodes from `index` on hold `emphasis` under the same link
// (blank ones, which hold no delimiter, do not end the count).
std::size_t runLength(const json& children, std::size_t index, Emphasis emphasis, const std::optional<std::string>& href) {
  // For bold "a", blank " ", bold "b", plain "c" the count from "a" is 3: the plain blank is
  // bridged and "c" ends it.
  std::size_t length = 0;
  for (std::size_t i = index; i < children.size() && nodeType(children[i]) == "text"; ++i) {
    const Marks marks = marksOf(children[i]);
    if (marks.href != href || (!marks.emphasis[emphasis] && !isBlank(textOf(children[i])))) break;
    ++length;
  }
  return length;
}

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isEmailLocal(char c) { return isAsciiAlnum(c) || std::string_view(".+-_").find(c) != std::string_view::npos; }

// `text` is an address the autolink extension links whole when it stands
// bare: a local part, one "@", a dotted domain ending in a letter.
bool isBareEmail(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= text.size()) return false;
  if (!std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), isEmailLocal)) return false;
  const std::string_view domain = text.substr(at + 1);
  const bool domainChars = std::all_of(domain.begin(), domain.end(), [](char c) { return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.'; });
  const char last = domain.back();
  return domainChars && isAsciiAlnum(domain.front()) && domain.find('.') != std::string_view::npos &&
         ((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z'));
}

// A link to an address whose text is that address, with nothing beside it
// that the autolink extension would take in: the import links the bare
// address the same way, so it is written bare (a plain address comes back
// linked, and its export no longer changes).
bool isAutolinkedEmail(const json& children, std::size_t index, const std::string& text, const Marks& marks) {
  if (!marks.href || *marks.href != "mailto:" + text || marks.code ||
      std::any_of(marks.emphasis.begin(), marks.emphasis.end(), [](bool on) { return on; }) || !isBareEmail(text)) {
    return false;
  }
  // A missing or non-text neighbour gives an empty string, which counts as nothing beside the
  // address.
  const auto neighbour = [&](std::size_t i) { return i < children.size() && nodeType(children[i]) == "text" ? textOf(children[i]) : std::string(); };
  const std::string before = index > 0 ? neighbour(index - 1) : std::string();
  const std::string after = neighbour(index + 1);
  return (before.empty() || (!isEmailLocal(before.back()) && before.back() != '/')) &&
         (after.empty() || (!isEmailLocal(after.front()) && after.front() != '@'));
}

}  // namespace

void MarkedTextWriter::text(const json& children, std::size_t index) {
  const std::string text = textOf(children[index]);
  Marks marks = marksOf(children[index]);
  if (isAutolinkedEmail(children, index, text, marks)) marks.href.reset();
  // Neighbouring code nodes with equal marks become one span; written apart, their backticks would
  // touch and read as a longer delimiter.
  if (marks.code && codeMarks_ == marks) {
    code_ += text;
    return;
  }
  flushCode();
  // Code keeps its outer whitespace, so its core is the whole text; other text is trimmed to keep
  // delimiters next to non-blank characters.
  const std::string_view core = marks.code ? std::string_view(text) : trimText(text);
  if (core.empty()) {
    // Whitespace holds no delimiter: it waits for the next node's marks,
    // unless it leaves or enters a link.
    if (marks.href == href_) {
      pending_ += text;
      return;
    }
    finish();
    if (marks.href) out_.openLink();
    out_.text(text);
    if (marks.href) out_.closeLink(*marks.href);
    return;
  }

  if (marks.href != href_) {
    // Emphasis was opened inside the link and the pending whitespace belongs to it, so both are
    // settled before the link closes.
    closeFrom(0);
    writePending();
    closeLink();
  } else {
    // Delimiters must nest, so closing starts at the outermost mark that ends and takes the inner
    // ones along. With italic then bold open and a node that is just bold, both close and bold is
    // opened again below.
    const auto ending = std::find_if(open_.begin(), open_.end(), [&](Emphasis open) { return !marks.emphasis[open]; });
    closeFrom(static_cast<std::size_t>(ending - open_.begin()));
    writePending();
  }
  if (marks.href && !href_) {
    out_.openLink();
    href_ = marks.href;
  }
  // The core is a view into `text`, so the pointer difference is the count of leading whitespace
  // bytes: 1 for " b". They go before the opening delimiters, since "** b**" would not read as
  // bold.
  const std::size_t lead = static_cast<std::size_t>(core.data() - text.data());
  out_.text(std::string_view(text).substr(0, lead));

  std::vector<Emphasis> opening;
  for (std::size_t e = 0; e < kEmphasisCount; ++e) {
    const auto emphasis = static_cast<Emphasis>(e);
    if (marks.emphasis[e] && std::find(open_.begin(), open_.end(), emphasis) == open_.end()) opening.push_back(emphasis);
  }
  // Ties keep the enum order, so strike, italic and bold of equal length give "~~***x***~~".
  std::stable_sort(opening.begin(), opening.end(), [&](Emphasis a, Emphasis b) {
    return runLength(children, index, a, marks.href) > runLength(children, index, b, marks.href);
  });
  for (const Emphasis emphasis : opening) {
    out_.syntax(kDelimiters[emphasis]);
    open_.push_back(emphasis);
  }

  if (marks.code) {
    codeMarks_ = marks;
    code_ = std::string(core);
    return;
  }
  out_.text(core);
  // Overwriting loses nothing: both branches above have already written and cleared the earlier
  // whitespace.
  pending_ = text.substr(lead + core.size());
}

void MarkedTextWriter::finish() {
  flushCode();
  closeFrom(0);
  writePending();
  closeLink();
}

void MarkedTextWriter::closeFrom(std::size_t depth) {
  // The last opened closes first, which keeps the delimiters nested.
  while (open_.size() > depth) {
    out_.syntax(kDelimiters[open_.back()]);
    open_.pop_back();
  }
}

void MarkedTextWriter::writePending() {
  out_.text(pending_);
  pending_.clear();
}

void MarkedTextWriter::closeLink() {
  if (href_) out_.closeLink(*href_);
  href_.reset();
}

void MarkedTextWriter::flushCode() {
  // Does nothing when no span is under way, so callers need not check.
  if (!codeMarks_) return;
  out_.codeSpan(code_);
  codeMarks_.reset();
  code_.clear();
}

}  // namespace veltra
