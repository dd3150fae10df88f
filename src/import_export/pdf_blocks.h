#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "import_export/pdf_flow.h"
#include "import_export/pdf_image.h"
#include "import_export/pdf_text_layout.h"

namespace veltra {

// Width of an A4 page's text column between the 40 pt side margins.
inline constexpr double kPdfContentWidth = 515.0;

// The picture an image node's `src` stands for, or nothing to leave it out.
using PdfImageLookup = std::function<std::optional<PdfImage>(const std::string& src)>;

// Lays the blocks of a document out as a flow of slices: headings,
// paragraphs, lists and checklists, quotes, callouts, toggles, code blocks,
// tables, rules and pictures. Unknown nodes and nodes nested deeper than the
// layout goes are left out. Uses `text` and `images` while it lives.
class PdfBlockLayout {
 public:
  PdfBlockLayout(const PdfTextLayout& text, PdfImageLookup images) : text_(text), images_(std::move(images)) {}

  // The project's title line: the name, or "Untitled" when empty.
  PdfFlow title(std::string_view projectName, double width) const;
  // The children of `container` one below the other, `width` points wide.
  PdfFlow blockList(const nlohmann::json& container, const PdfTextStyle& style, double width, int depth) const;

 private:
  PdfFlow block(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth) const;
  PdfFlow paragraph(const nlohmann::json& node, const PdfTextStyle& style, double width) const;
  PdfFlow heading(const nlohmann::json& node, const PdfTextStyle& style, double width) const;
  PdfFlow list(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth) const;
  PdfFlow checklist(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth,
                    int level) const;
  PdfFlow callout(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth) const;
  PdfFlow details(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth) const;
  PdfFlow codeBlock(const nlohmann::json& node, double width) const;
  PdfFlow image(const nlohmann::json& node, double width) const;
  PdfFlow table(const nlohmann::json& node, const PdfTextStyle& style, double width, int depth) const;  // pdf_table_layout.cpp

  const PdfTextLayout& text_;
  PdfImageLookup images_;
};

}  // namespace veltra
