/*
 * Builds a file name stem in one pass over the bytes that collapses runs, then trims and shortens
 * the result.
 */
#include "import_export/pdf_file_name.h"

#include "documents/utf8_text.h"

namespace veltra {

namespace {

constexpr std::size_t kMaxFileNameCharacters = 100;

// Only ASCII bytes are matched, so multi-byte UTF-8 characters pass through whole.
bool isReplaced(char c) {
  return c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|' || c == '-';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string pdfFileName(std::string_view projectName) {
  std::string replaced;
  for (std::size_t i = 0; i < projectName.size();) {
    if (isReplaced(projectName[i])) {
      while (i < projectName.size() && isReplaced(projectName[i])) ++i;
      // One underscore for a whole run: "a: b/-c" becomes "a_ b_c".
      replaced.push_back('_');
    } else if (isSpace(projectName[i])) {
      while (i < projectName.size() && isSpace(projectName[i])) ++i;
      replaced.push_back(' ');
    } else {
      replaced.push_back(projectName[i++]);
    }
  }
  const std::string_view trimmed = trimText(replaced);
  if (trimmed.empty()) return "project";
  return std::string(firstCharacters(validUtf8(trimmed), kMaxFileNameCharacters));
}

}  // namespace veltra
