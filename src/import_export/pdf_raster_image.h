#pragma once

#include <optional>
#include <string_view>

#include "import_export/pdf_image.h"

namespace veltra {

// The pixels of a GIF (its first frame) or BMP, read by gdk-pixbuf's loader
// for that one type, or of a WebP, read by libwebp. Nothing for another
// type, damaged data, or a size over `maxPixels` (read from the header,
// before anything is decoded).
std::optional<PdfImage> decodeRasterImage(std::string_view contentType, std::string_view bytes, long long maxPixels);

}  // namespace veltra
