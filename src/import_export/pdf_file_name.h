#pragma once

#include <string>
#include <string_view>

namespace veltra {

// File name stem of a project's PDF: every run of the characters \ / : * ? " < > | and "-" becomes
// one "_", whitespace runs collapse to one space, the result is trimmed, "project" when nothing is
// left, at most 100 characters.
std::string pdfFileName(std::string_view projectName);

}  // namespace veltra
