/*
 * Reads a whole file into memory, but checks its size first, so that an oversized one is refused
 * before it is opened.
 */
#include "host/limited_file.h"

#include <fstream>
#include <iterator>

namespace veltra {

std::variant<std::string, std::string> readLimitedFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                      const std::string& what) {
  using Result = std::variant<std::string, std::string>;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return Result(std::in_place_index<1>, "cannot read " + path.string() + ": " + error.message());
  // A file of exactly `maxBytes` bytes still passes.
  if (size > maxBytes) return Result(std::in_place_index<1>, path.string() + " is too large to be " + what);
  std::ifstream in(path, std::ios::binary);
  std::string text;
  text.reserve(size);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading through the buffer iterators sets no stream flags, so a failure seen here is that of
  // opening the file.
  if (!in && !in.eof()) return Result(std::in_place_index<1>, "cannot read " + path.string());
  return Result(std::in_place_index<0>, std::move(text));
}

}  // namespace veltra
