#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/content_type.h"
#include "host/embedded_assets.h"

namespace veltra {

// A file of the interface ready to be sent.
struct ServedAsset {
  std::string contentType;
  std::string body;
  bool gzipEncoded = false;  // body is gzip; send Content-Encoding: gzip
};

// Where the channel server takes the interface files from. `path` is the URL
// path without query ("/" means "/index.html").
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::optional<ServedAsset> find(std::string_view path, bool acceptsGzip) const = 0;
};

// The files compiled into the executable. Sends the stored gzip bytes to
// clients that accept gzip and inflates them in memory for the others.
class EmbeddedAssetSource final : public AssetSource {
 public:
  explicit EmbeddedAssetSource(std::span<const EmbeddedAsset> assets = embeddedAssets());
  std::optional<ServedAsset> find(std::string_view path, bool acceptsGzip) const override;

 private:
  std::unordered_map<std::string_view, const EmbeddedAsset*> byPath_;
};

// Files read from a directory on each request (development: `--ui-dir`).
// Paths leaving the directory are refused.
class DirectoryAssetSource final : public AssetSource {
 public:
  explicit DirectoryAssetSource(std::filesystem::path root);
  std::optional<ServedAsset> find(std::string_view path, bool acceptsGzip) const override;

 private:
  std::filesystem::path root_;
};

// Inflates one gzip member; nullopt when the data is not valid gzip.
std::optional<std::string> inflateGzip(std::string_view data);


}  // namespace veltra
