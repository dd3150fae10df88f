/*
 * Turns a picture data URL into raw bytes plus a content type, and checks the form of picture
 * hashes. The declared type only decides whether decoding is tried; the type returned comes from
 * the leading bytes.
 */
#include "core/image_data.h"

#include <array>

#include "core/base64.h"

namespace veltra {

namespace {

constexpr std::string_view kDataPrefix = "data:";
constexpr std::string_view kBase64Marker = ";base64,";

constexpr std::array<std::string_view, 5> kPictureTypes = {"image/png", "image/jpeg", "image/gif",
                                                           "image/webp", "image/bmp"};

bool isPictureType(std::string_view type) {
  for (const std::string_view known : kPictureTypes) {
    if (type == known) return true;
  }
  return type == "image/jpg";  // a common mislabel of JPEG
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::optional<std::string> sniffImageType(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  // RIFF is a container for other formats too, so the form name at offset 8 must also match; the
  // size check keeps that read in range.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  // Two letters could open ordinary text, so a minimum length is required as well.
  if (bytes.size() >= 26 && bytes.starts_with("BM")) return "image/bmp";
  return std::nullopt;
}

std::optional<ImageBytes> decodeImageDataUrl(std::string_view dataUrl) {
  // The length limit comes first, so oversized text is neither searched nor decoded.
  if (dataUrl.size() > kMaxImageDataUrlBytes || !dataUrl.starts_with(kDataPrefix)) {
    return std::nullopt;
  }
  const std::size_t marker = dataUrl.find(kBase64Marker);
  if (marker == std::string_view::npos) return std::nullopt;
  // Parameters between the type and ";base64" (a charset, a name) are ignored.
  std::string_view declared = dataUrl.substr(kDataPrefix.size(), marker - kDataPrefix.size());
  // For "data:image/PNG;name=a;base64,..." `declared` goes from "image/PNG;name=a" to "image/PNG",
  // which matches once lowercased. Without a ';' the whole text stays.
  declared = declared.substr(0, declared.find(';'));
  if (!isPictureType(lowerAscii(declared))) return std::nullopt;

  auto bytes = decodeBase64(dataUrl.substr(marker + kBase64Marker.size()));
  if (!bytes || bytes->empty()) return std::nullopt;
  // The two types need not agree: JPEG bytes declared as "image/png" come back as "image/jpeg".
  auto sniffed = sniffImageType(*bytes);
  if (!sniffed) return std::nullopt;
  return ImageBytes{std::move(*sniffed), std::move(*bytes)};
}

bool isImageHash(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace veltra
