#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Making a document safe to draw whatever its source (an import, a backup, a
// synced device, an old version): values that reach a style or make the
// editor build large structures are brought into range.

namespace veltra {

// The most columns or rows one table cell may span.
inline constexpr long long kMaxCellSpan = 100;

// Cleans `doc` in place and reports whether anything changed:
// - table cells: `rowspan` at most the rows left in the table from the cell's
//   row down; `colspan` at most kMaxCellSpan and at most the width the other
//   rows give the table (or the row's own cell count when wider), so one cell
//   cannot widen a table; both at least 1, and integers; a `colwidth` list
//   longer than the new colspan is cut, a shorter one dropped;
// - `backgroundColor` of cells and the `color` of `textStyle` and `highlight`
//   marks: kept only when they are CSS colours (null otherwise).
// Values of any other shape are left alone.
bool cleanDocument(nlohmann::json& doc);

// cleanDocument for a stored document's JSON text: the cleaned text, or
// nullopt when nothing needed cleaning (text that cannot hold a table span or
// a colour is not parsed; text that is not JSON is left to the reader).
std::optional<std::string> cleanedDocumentText(std::string_view text);

}  // namespace veltra
