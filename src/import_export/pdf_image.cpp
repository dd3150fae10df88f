/*
 * Turns a picture's data URL into a cairo surface with its pixel size. decodePdfImage chooses by
 * content type: PNG data is decoded by cairo, JPEG data is attached to a blank surface, and other
 * types go to decodeRasterImage. The PNG and JPEG paths read the size from the file's header
 * first, and a picture that fails a check gives nullopt.
 */
#include "import_export/pdf_image.h"

#include <cairo.h>

#include <cstring>
#include <string>

#include "core/image_data.h"
#include "import_export/pdf_raster_image.h"

namespace veltra {

namespace {

// Checked against the declared size before a surface is made, since a small file can declare a
// huge picture: at 4 bytes a pixel, this many take 160 MB.
constexpr long long kMaxPixels = 40'000'000;

// The read position that cairo's callback carries from call to call.
struct PngReader {
  std::string_view bytes;
  std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // Cairo wants exactly `length` bytes, so a short remainder is an error. `offset` never passes
  // the end, so the subtraction cannot wrap.
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// Cairo returns an error surface instead of null when creation fails, so callers check the status
// and the deleter still applies.
std::shared_ptr<cairo_surface_t> owned(cairo_surface_t* surface) {
  return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

}  // namespace

bool pngSizeAcceptable(std::string_view bytes) {
  // The IHDR chunk follows the 8-byte signature and its own 8-byte header.
  if (bytes.size() < 24) return false;
  // Big-endian, as PNG stores it: 00 00 04 00 is 1024. Going through unsigned char keeps bytes
  // from 0x80 up from turning negative.
  const auto be32 = [&](std::size_t at) {
    return (static_cast<long long>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<long long>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<long long>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<long long>(static_cast<unsigned char>(bytes[at + 3]));
  };
  const long long width = be32(16);
  const long long height = be32(20);
  return width > 0 && height > 0 && width * height <= kMaxPixels;
}

std::optional<PdfImage> decodePng(std::string_view bytes) {
  if (!pngSizeAcceptable(bytes)) return std::nullopt;
  PngReader reader{bytes};
  // `reader` may live on the stack because cairo reads the whole stream within this call.
  auto surface = owned(cairo_image_surface_create_from_png_stream(readPng, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return PdfImage{surface, cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get())};
}

namespace {

// The frame size of a baseline or progressive JPEG, from its first SOF marker.
std::optional<std::pair<int, int>> jpegSize(std::string_view bytes) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  // Starts after the two-byte start-of-image marker.
  std::size_t at = 2;
  while (at + 9 < bytes.size()) {
    if (byte(at) != 0xFF) return std::nullopt;
    const unsigned char marker = byte(at + 1);
    // Extra 0xFF bytes may pad the space before a marker.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const std::size_t length = (static_cast<std::size_t>(byte(at + 2)) << 8) | byte(at + 3);
    // C4, C8 and CC lie in the same range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After marker and length comes one byte of sample precision, then height before width.
      const int height = (byte(at + 5) << 8) | byte(at + 6);
      const int width = (byte(at + 7) << 8) | byte(at + 8);
      if (width <= 0 || height <= 0) return std::nullopt;
      return std::pair{width, height};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 puts
    // the next one at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PdfImage> embedJpeg(std::string_view bytes) {
  const auto size = jpegSize(bytes);
  if (!size || static_cast<long long>(size->first) * size->second > kMaxPixels) return std::nullopt;
  // The PDF surface embeds the JPEG data itself; the pixels stay blank.
  auto surface = owned(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size->first, size->second));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // `bytes` is only a view of the caller's decoded data, while the surface needs the JPEG until
  // the PDF is written.
  auto copy = std::make_unique<std::string>(bytes);
  const cairo_status_t status = cairo_surface_set_mime_data(
      surface.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()), copy->size(),
      [](void* data) { std::unique_ptr<std::string>(static_cast<std::string*>(data)); }, copy.get());
  // Until the call succeeds, `copy` still owns the data and frees it on this return.
  if (status != CAIRO_STATUS_SUCCESS) return std::nullopt;
  copy.release();  // the surface owns it now and frees it through the callback
  return PdfImage{surface, size->first, size->second};
}

}  // namespace

std::optional<PdfImage> decodePdfImage(std::string_view dataUrl) {
  const auto image = decodeImageDataUrl(dataUrl);
  if (!image) return std::nullopt;
  if (image->contentType == "image/png") return decodePng(image->bytes);
  if (image->contentType == "image/jpeg") return embedJpeg(image->bytes);
  return decodeRasterImage(image->contentType, image->bytes, kMaxPixels);
}

}  // namespace veltra
