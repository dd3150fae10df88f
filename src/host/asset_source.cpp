/*
 * Looks up interface files by URL path, either in a table of gzip data in memory or in a directory
 * on disk. Both sources map an empty path and "/" to the index page and return nullopt when there
 * is nothing to serve. The embedded one inflates only for clients that do not accept gzip; the
 * directory one reads the file anew on each call and sends it uncompressed.
 */
#include "host/asset_source.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace veltra {
namespace {

std::string_view normalizedPath(std::string_view path) {
  return path == "/" || path.empty() ? std::string_view("/index.html") : path;
}

}  // namespace

std::optional<std::string> inflateGzip(std::string_view data) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string output;
  char buffer[64 * 1024];
  int result = Z_OK;
  // Each round fills at most one buffer. Truncated data ends the loop too: without further input
  // `inflate` stops returning `Z_OK`, and the check for `Z_STREAM_END` below rejects the result.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    output.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return output;
}

// The map points into `assets`, so that table must outlive this object. With duplicate paths the
// first entry stays.
EmbeddedAssetSource::EmbeddedAssetSource(std::span<const EmbeddedAsset> assets) {
  byPath_.reserve(assets.size());
  for (const auto& asset : assets) byPath_.emplace(asset.path, &asset);
}

std::optional<ServedAsset> EmbeddedAssetSource::find(std::string_view path,
                                                     bool acceptsGzip) const {
  const auto it = byPath_.find(normalizedPath(path));
  if (it == byPath_.end()) return std::nullopt;
  const EmbeddedAsset& asset = *it->second;
  if (acceptsGzip) return ServedAsset{std::string(asset.contentType), std::string(asset.gzipData), true};
  // Data that does not inflate is reported like a missing file.
  auto body = inflateGzip(asset.gzipData);
  if (!body) return std::nullopt;
  return ServedAsset{std::string(asset.contentType), std::move(*body), false};
}

// The root is made canonical once, so that `find` can compare it part by part with canonical file
// paths.
DirectoryAssetSource::DirectoryAssetSource(std::filesystem::path root)
    : root_(std::filesystem::weakly_canonical(std::move(root))) {}

std::optional<ServedAsset> DirectoryAssetSource::find(std::string_view path, bool) const {
  // Without its leading slash the path is appended to the root; joining an absolute path would
  // replace the root instead. `normalizedPath` never returns an empty view, so `substr(1)` cannot
  // throw.
  const std::string_view relative = normalizedPath(path).substr(1);
  std::error_code error;
  const auto file = std::filesystem::weakly_canonical(root_ / std::string(relative), error);
  if (error) return std::nullopt;
  // The canonical file must sit below the root: ".." and symlinks cannot escape.
  const auto [rootEnd, fileIt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
  if (rootEnd != root_.end() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ServedAsset{contentTypeForPath(file.string()), std::move(body), false};
}

}  // namespace veltra
