/*
 * Picks a content type by cutting the extension out of the file name, lower-casing it and looking
 * it up in a fixed table.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace veltra {

// The content type served for a file, by its extension (case-insensitive);
// "application/octet-stream" for unknown ones. Header-only: the build-time
// asset generator uses it too.
inline std::string contentTypeForPath(std::string_view path) {
  // Keys must be lower case and include the dot, as they are compared with the lowered extension.
  // The array size has to grow with a new entry, or the code does not compile.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = path.find_last_of('/');
  // Dropping the directories first keeps a dot in one of them from counting: `v1.2/readme` has no
  // extension.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // The last dot decides: `app.min.js` gives `.js`, and `LOGO.PNG` gives `.PNG`, lowered next to
  // `.png`.
  std::string extension(name.substr(dot));
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : kTypes) {
    if (known == extension) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace veltra
