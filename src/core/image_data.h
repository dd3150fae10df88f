#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// Largest picture data URL the program stores (about 18 MB of image bytes).
inline constexpr std::size_t kMaxImageDataUrlBytes = 24 * 1024 * 1024;

// A picture's bytes and the content type its bytes show it to be.
struct ImageBytes {
  std::string contentType;  // "image/png", "image/jpeg", ...
  std::string bytes;
};

// The raster type the bytes start with (PNG, JPEG, GIF, WebP, BMP), or
// nullopt. SVG and anything else that can carry script is not a picture here.
std::optional<std::string> sniffImageType(std::string_view bytes);

// Decodes "data:<type>;base64,<payload>" when its declared type is one of the
// picture types above, the payload is valid base64, the bytes really are a
// picture and the text is within kMaxImageDataUrlBytes. The content type
// returned is the sniffed one.
std::optional<ImageBytes> decodeImageDataUrl(std::string_view dataUrl);

// Whether the text is a content hash as the image store keys pictures:
// 64 lowercase hexadecimal characters.
bool isImageHash(std::string_view text);

}  // namespace veltra
