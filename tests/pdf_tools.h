#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace veltra::testing {

// Runs poppler's command-line tools over PDF bytes.
class PdfTools {
 public:
  static bool available() {
    for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdfimages"}) {
      if (!std::filesystem::exists(std::string("/usr/bin/") + tool)) return false;
    }
    return true;
  }

  explicit PdfTools(const std::string& bytes)
      : path_(std::filesystem::temp_directory_path() / ("veltra-pdf-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(counter()++) + ".pdf")) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~PdfTools() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  PdfTools(const PdfTools&) = delete;
  PdfTools& operator=(const PdfTools&) = delete;

  // The text in reading order; pages end with a form feed.
  std::string text() const { return run("pdftotext -enc UTF-8 '" + path_.string() + "' -"); }
  // The text with the page's layout kept (indentation shows as spaces).
  std::string layoutText() const { return run("pdftotext -layout -enc UTF-8 '" + path_.string() + "' -"); }
  // The left edge, in points, of the first word that is exactly `word`.
  std::optional<double> wordLeft(const std::string& word) const {
    const std::string boxes = run("pdftotext -bbox -enc UTF-8 '" + path_.string() + "' -");
    const std::regex pattern("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch match;
    if (!std::regex_search(boxes, match, pattern)) return std::nullopt;
    return std::stod(match[1].str());
  }
  std::string fonts() const { return run("pdffonts '" + path_.string() + "'"); }
  // pdfinfo's report ("Pages:", "Page size: W x H pts", ...).
  std::string info() const { return run("pdfinfo '" + path_.string() + "'"); }
  // pdfimages' list: two header lines, then one line per image (masks included).
  std::string imageList() const { return run("pdfimages -list '" + path_.string() + "'"); }

 private:
  static int& counter() {
    static int next = 0;
    return next;
  }

  static std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer;
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), read);
    ::pclose(pipe);
    return out;
  }

  std::filesystem::path path_;
};

}  // namespace veltra::testing
