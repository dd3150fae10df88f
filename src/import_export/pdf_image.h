#pragma once

#include <memory>
#include <optional>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace veltra {

// A picture ready to be drawn into a PDF, with its size in pixels.
struct PdfImage {
  std::shared_ptr<cairo_surface_t> surface;
  int width = 0;
  int height = 0;
};

// The picture of a data URL: PNG, GIF, WebP and BMP decoded, JPEG embedded
// as it is. Damaged data and pictures over 40 megapixels give nothing.
std::optional<PdfImage> decodePdfImage(std::string_view dataUrl);

// Whether PNG bytes declare a size within 40 megapixels (read from the
// header, before anything is decoded).
bool pngSizeAcceptable(std::string_view bytes);

// The PNG's pixels, or nothing for damaged data or over 40 megapixels.
std::optional<PdfImage> decodePng(std::string_view bytes);

}  // namespace veltra
