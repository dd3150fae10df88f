#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/storage_records.h"

namespace veltra {

// Documents refer to stored pictures as this prefix followed by the hash.
inline constexpr std::string_view kImageReferencePrefix = "veltra-image://";

// SHA-256 of the data URL's UTF-8 bytes, as 64 lowercase hex characters.
std::string imageHash(std::string_view dataUrl);
std::string imageReference(std::string_view hash);
bool isImageReference(std::string_view text);
// The hash after the prefix; empty when the text is not a reference.
std::string_view imageReferenceHash(std::string_view text);

struct ExternalizedDocument {
  nlohmann::json document;
  std::vector<ImageRecord> images;  // one per distinct hash, in document order
};

// Replaces the `src` of every `image` node holding a data URL by the
// reference of its hash and collects each picture once, created at `now`.
ExternalizedDocument externalizeImages(const nlohmann::json& document, Millis now);

// Replaces every `image` node's reference whose hash is in `dataByHash` by
// that data URL; other references stay.
nlohmann::json inlineImages(const nlohmann::json& document,
                            const std::unordered_map<std::string, std::string>& dataByHash);

}  // namespace veltra
