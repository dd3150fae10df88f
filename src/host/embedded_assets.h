#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace veltra {

// One interface file compiled into the executable, gzip-compressed.
struct EmbeddedAsset {
  std::string_view path;         // "/index.html", "/assets/index-3f2a.js"
  std::string_view contentType;  // "text/html; charset=utf-8"
  std::string_view gzipData;     // a complete gzip member
  std::size_t size = 0;          // length once inflated
};

// Every embedded file, sorted by path. Defined by the generated source
// (src/host/tools/asset_table_generator.cpp writes it at build time); when the
// interface was not built it holds one page saying so.
std::span<const EmbeddedAsset> embeddedAssets();

}  // namespace veltra
