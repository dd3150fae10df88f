#include "documents/markdown_export.h"
#include "documents/node_type.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "documents/markdown_inline.h"
#include "documents/markdown_list_markers.h"
#include "documents/markdown_marked_text.h"
#include "documents/utf8_text.h"

namespace veltra {

using nlohmann::json;

namespace {

// Stored documents deeper than this are cut off rather than risking the stack.
constexpr int kMaxRenderDepth = 300;
constexpr std::size_t kMaxFileNameCharacters = 100;

std::string stringAttr(const json& node, const char* name) {
  const json* value = nodeAttr(node, name);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

bool isListType(std::string_view type) {
  return type == "bulletList" || type == "orderedList" || type == "taskList";
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::string prefixLines(const std::string& text, const std::string& prefix) {
  const std::vector<std::string> lines = splitLines(text);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : "\n") + prefix + lines[i];
  return out;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : separator) + parts[i];
  return out;
}

bool isJsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimEnd(std::string text) {
  while (!text.empty() && isJsSpace(text.back())) text.pop_back();
  return text;
}

// Every whitespace run that contains a line feed becomes one space.
std::string joinLines(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isJsSpace(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    bool hasLineFeed = false;
    for (; end < text.size() && isJsSpace(text[end]); ++end) {
      if (text[end] == '\n') hasLineFeed = true;
    }
    out += hasLineFeed ? std::string(" ") : text.substr(i, end - i);
    i = end;
  }
  return out;
}

// "- [ ]" or "* [x]" alone on a line, maybe indented: an empty checklist item.
bool isEmptyTaskItemLine(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  const std::string_view item = line.substr(start);
  return item == "- [ ]" || item == "- [x]" || item == "* [ ]" || item == "* [x]";
}

// A heading's text stands after its "#"s on one line.
constexpr InlinePlace kHeadingText{.startsLine = false, .singleLine = true, .heading = true};
// A table cell's blocks are written on one line between pipes.
constexpr InlinePlace kCellText{.startsLine = false, .singleLine = true};

class MarkdownRenderer {
 public:
  // Blocks joined by a blank line, blocks rendering to nothing dropped (an
  // empty paragraph leaves no extra blank lines). The first block stands at
  // `first`, the others at `rest`.
  std::string blockList(const json& container, int depth, InlinePlace first = {}, InlinePlace rest = {}) const {
    std::vector<std::string> parts;
    if (depth > kMaxRenderDepth) return {};
    ListMarkerStyle markers;
    bool rendered = false;
    const auto add = [&parts, &rendered](std::string part) {
      if (!part.empty()) parts.push_back(std::move(part));
      rendered = true;
    };
    for (const json& child : nodeContent(container)) {
      if (isListType(nodeType(child))) {
        if (depth + 1 <= kMaxRenderDepth) add(list(child, "", depth + 1, markers.alternateFor(nodeType(child))));
      } else if (auto block = this->block(child, depth + 1, rendered ? rest : first)) {
        // Lists on either side of a block that renders to nothing stand in a row.
        if (!block->empty()) markers.reset();
        add(std::move(*block));
      }
    }
    return join(parts, "\n\n");
  }

  // A heading's text as it follows "# " (a project name included).
  static std::string headingText(const std::string& text) {
    InlineMarkdown out(kHeadingText);
    out.text(text);
    return out.markdown();
  }

 private:
  std::optional<std::string> block(const json& node, int depth, InlinePlace place) const {
    if (depth > kMaxRenderDepth) return std::nullopt;
    const std::string_view type = nodeType(node);
    if (type == "paragraph") return inlineContent(node, place);
    if (type == "heading") {
      const json* level = nodeAttr(node, "level");
      const double value = level != nullptr && level->is_number() ? level->get<double>() : 1.0;
      const int hashes = static_cast<int>(std::clamp(value, 1.0, 6.0));
      return std::string(static_cast<std::size_t>(hashes), '#') + " " + inlineContent(node, kHeadingText);
    }
    if (isListType(type)) return list(node, "", depth, false);
    if (type == "blockquote") return prefixLines(blockList(node, depth), "> ");
    if (type == "codeBlock") {
      std::string code;
      for (const json& child : nodeContent(node)) {
        if (nodeType(child) == "text" && child.contains("text") && child["text"].is_string()) code += child["text"].get<std::string>();
      }
      return fencedCodeBlock(stringAttr(node, "language"), code);
    }
    if (type == "horizontalRule") return std::string("---");
    if (type == "image") {
      // The source is never written, so the import keeps this as its text.
      const std::string alt = stringAttr(node, "alt");
      InlineMarkdown out(place);
      out.text("![" + (alt.empty() ? std::string("image") : alt) + "]()");
      return out.markdown();
    }
    if (type == "callout") {
      const json* emoji = nodeAttr(node, "emoji");
      const std::string icon = emoji != nullptr && emoji->is_string() ? emoji->get<std::string>() : "💡";
      InlineMarkdown iconText(place);
      iconText.text(icon);
      // After a visible icon the first block no longer starts the line.
      const InlinePlace first{.startsLine = trimText(icon).empty()};
      return prefixLines(trimEnd(iconText.markdown() + " " + blockList(node, depth, first)), "> ");
    }
    if (type == "details") return details(node, depth);
    if (type == "table") return table(node, depth);
    return std::nullopt;
  }

  // The summary in bold, then the body. An empty summary is left out: its
  // bare "****" would read as a rule.
  std::string details(const json& node, int depth) const {
    InlineMarkdown summary(InlinePlace{.startsLine = false});
    std::string body;
    bool hasSummary = false;
    for (const json& child : nodeContent(node)) {
      if (nodeType(child) == "detailsSummary") {
        hasSummary = !trimText(inlineContent(child, InlinePlace{.startsLine = false})).empty();
        if (hasSummary) {
          summary.syntax("**");
          appendInline(summary, child, InlinePlace{});
          summary.syntax("**");
        }
      }
      if (nodeType(child) == "detailsContent") body = blockList(child, depth);
    }
    if (!hasSummary) return body;
    std::string out = summary.markdown();
    if (!body.empty()) out += "\n\n" + body;
    return out;
  }

  std::string list(const json& node, const std::string& indent, int depth, bool alternateMarker) const {
    const std::string_view type = nodeType(node);
    const std::string bullet = alternateMarker ? "* " : "- ";
    std::vector<std::string> items;
    std::size_t index = 0;
    for (const json& item : nodeContent(node)) {
      std::string marker = bullet;
      if (type == "taskList") {
        const json* checked = nodeAttr(item, "checked");
        marker = bullet + (checked != nullptr && *checked == true ? "[x] " : "[ ] ");
      } else if (type == "orderedList") {
        marker = std::to_string(index + 1) + (alternateMarker ? ") " : ". ");
      }
      ++index;
      // A checklist item's content starts after "- ": "[ ] " is part of its
      // text, and a nested list indented further would read as that text.
      const std::string continuation = indent + std::string(type == "taskList" ? 2 : marker.size(), ' ');
      std::string rendered;
      bool first = true;
      bool afterEmpty = false;
      bool afterBlock = false;
      ListMarkerStyle markers;
      for (const json& child : nodeContent(item)) {
        if (isListType(nodeType(child))) {
          if (depth >= kMaxRenderDepth) continue;
          // A nested list may follow a paragraph directly, unless its first
          // item is empty: that cannot interrupt a paragraph ("-" would
          // underline it as a heading).
          const std::string nested = list(child, continuation, depth + 1, markers.alternateFor(nodeType(child)));
          const bool separate = afterBlock && !afterEmpty && startsWithEmptyItem(nested);
          rendered += (rendered.empty() ? "" : separate ? "\n\n" : "\n") + nested;
          afterBlock = false;
          continue;
        }
        auto part = block(child, depth + 1, InlinePlace{});
        if (!part) continue;
        // Any other block ends the one before with a blank line, or it would
        // read as that block's continuation; after an empty first block the
        // blank line would end the item instead.
        rendered += (rendered.empty() ? "" : afterEmpty ? "\n" : "\n\n") +
                    (first ? indent + marker + *part : prefixLines(*part, continuation));
        afterEmpty = first && part->empty();
        afterBlock = true;
        markers.reset();
        first = false;
      }
      // An item with nothing in it ends at its marker; a checklist's box
      // keeps the space after it, without which it is no box.
      if (first) rendered += (rendered.empty() ? "" : "\n") + indent + (type == "taskList" ? marker : marker.substr(0, marker.size() - 1));
      items.push_back(std::move(rendered));
    }
    return join(items, "\n");
  }

  std::optional<std::string> table(const json& node, int depth) const {
    std::vector<std::vector<std::string>> rows;
    std::size_t width = 0;
    for (const json& row : nodeContent(node)) {
      std::vector<std::string> cells;
      for (const json& cell : nodeContent(row)) {
        std::string text = joinLines(blockList(cell, depth, kCellText, kCellText));
        std::string escaped;
        for (const char c : text) escaped += c == '|' ? std::string("\\|") : std::string(1, c);
        escaped = std::string(trimText(escaped));
        cells.push_back(escaped.empty() ? " " : escaped);
      }
      width = std::max(width, cells.size());
      rows.push_back(std::move(cells));
    }
    if (rows.empty()) return std::nullopt;
    for (auto& cells : rows) cells.resize(width, " ");
    const json& firstRow = nodeContent(node)[0];
    const bool hasHeader = !nodeContent(firstRow).empty() && nodeType(nodeContent(firstRow)[0]) == "tableHeader";
    const auto line = [](const std::vector<std::string>& cells) { return "| " + join(cells, " | ") + " |"; };
    std::vector<std::string> lines;
    lines.push_back(line(hasHeader ? rows[0] : std::vector<std::string>(width, " ")));
    lines.push_back(line(std::vector<std::string>(width, "---")));
    for (std::size_t i = hasHeader ? 1 : 0; i < rows.size(); ++i) lines.push_back(line(rows[i]));
    return join(lines, "\n");
  }

  static std::string inlineContent(const json& node, InlinePlace place) {
    InlineMarkdown out(place);
    appendInline(out, node, place);
    return out.markdown();
  }

  static void appendInline(InlineMarkdown& out, const json& node, InlinePlace place) {
    const json& children = nodeContent(node);
    MarkedTextWriter marked(out);
    for (std::size_t i = 0; i < children.size(); ++i) {
      const json& child = children[i];
      const std::string_view type = nodeType(child);
      if (type == "text") {
        marked.text(children, i);
        continue;
      }
      marked.finish();
      if (type == "hardBreak") {
        // A line break would end a heading or a table row. A break that
        // leaves its line empty would read as a blank line ending the
        // paragraph: the backslash form keeps the line.
        const bool emptyLine = i == 0 || nodeType(children[i - 1]) == "hardBreak";
        const bool more = i + 1 < children.size();
        out.syntax(place.singleLine ? " " : emptyLine && more ? "\\\n" : "  \n");
      } else if (type == "taskMention") {
        const json* label = nodeAttr(child, "label");
        out.text("@" + (label != nullptr && label->is_string() ? label->get<std::string>() : std::string("task")));
      }
    }
    marked.finish();
  }
};

}  // namespace

std::string docToMarkdown(const json& doc) {
  // Blank lines inside a code block are its text: nothing here collapses them.
  const std::string body = MarkdownRenderer().blockList(doc, 0);
  std::string markdown(trimText(body));
  // An empty checklist item's box needs the space after it, even at the end.
  if (markdown.ends_with("[ ]") || markdown.ends_with("[x]")) {
    const std::size_t line = markdown.rfind('\n') + 1;
    if (isEmptyTaskItemLine(std::string_view(markdown).substr(line) )) markdown += ' ';
  }
  markdown += "\n";
  // A rule on the first line would open a front-matter block for the import.
  if (markdown.starts_with("---\n")) markdown.replace(0, 3, "***");
  return markdown;
}

json stripTitleHeading(const json& doc, std::string_view projectName) {
  const json& blocks = nodeContent(doc);
  if (blocks.empty() || nodeType(blocks[0]) != "heading") return doc;
  const json* level = nodeAttr(blocks[0], "level");
  if (level == nullptr || !level->is_number() || level->get<double>() != 1.0) return doc;
  std::string title;
  for (const json& child : nodeContent(blocks[0])) {
    if (child.is_object() && child.contains("text") && child["text"].is_string()) title += child["text"].get<std::string>();
  }
  const std::string_view trimmedTitle = trimText(title);
  if (trimmedTitle.empty() || trimmedTitle != trimText(projectName)) return doc;
  json stripped = doc;
  stripped["content"].erase(0);
  return stripped;
}

std::string markdownFileName(std::string_view projectName) {
  std::string replaced;
  bool inForbidden = false;
  for (const char c : projectName) {
    const bool forbidden = std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    if (forbidden && !inForbidden) replaced.push_back('-');
    if (!forbidden) replaced.push_back(c);
    inForbidden = forbidden;
  }
  std::string collapsed;
  bool inSpace = false;
  for (const char c : replaced) {
    const bool space = isJsSpace(c);
    if (space && !inSpace) collapsed.push_back(' ');
    if (!space) collapsed.push_back(c);
    inSpace = space;
  }
  const std::string_view trimmed = trimText(collapsed);
  if (trimmed.empty()) return "project";
  return std::string(firstCharacters(trimmed, kMaxFileNameCharacters));
}

std::string projectMarkdownText(std::string_view projectName, const json& doc) {
  const std::string name = projectName.empty() ? std::string("Untitled") : std::string(projectName);
  return "# " + MarkdownRenderer::headingText(name) + "\n\n" + docToMarkdown(stripTitleHeading(doc, projectName));
}

}  // namespace veltra
