/*
 * Decodes GIF, BMP and WebP bytes into cairo image surfaces. decodeRasterImage first reads the
 * declared size and applies the pixel limit, then hands the bytes to libwebp or gdk-pixbuf. Both
 * paths end in surfaceOf, which copies the pixels into a surface of its own, so the decoder's
 * buffer can be freed on return.
 */
#include "import_export/pdf_raster_image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <cstdint>
#include <memory>

namespace veltra {

namespace {

// Starts at the highest byte and shifts down to the lowest: 40 01 reads as 0x0140 = 320. The
// caller makes sure that `at + width` lies within the bytes; a width above 4 would not fit the
// result.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Width and height the header declares: a GIF's logical screen, a BMP's
// info header (a negative height stands for top-down rows).
std::optional<std::pair<long long, long long>> declaredSize(std::string_view contentType, std::string_view bytes) {
  // The size checks cover the last byte read: 8 + 2 = 10 here, 22 + 4 = 26 for a BMP.
  if (contentType == "image/gif" && bytes.size() >= 10) {
    return std::pair<long long, long long>{littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
  }
  if (contentType == "image/bmp" && bytes.size() >= 26) {
    const auto width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    return std::pair<long long, long long>{width, height < 0 ? -static_cast<long long>(height) : height};
  }
  if (contentType == "image/webp") {
    int width = 0;
    int height = 0;
    if (WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height) == 0) {
      return std::nullopt;
    }
    return std::pair<long long, long long>{width, height};
  }
  return std::nullopt;
}

// Straight RGB(A) rows as a cairo surface (premultiplied, native-endian ARGB).
std::optional<PdfImage> surfaceOf(const std::uint8_t* pixels, int width, int height, int stride, int channels) {
  std::shared_ptr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                                           cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards.
  cairo_surface_flush(surface.get());
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  const int targetStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Source and target rows can be padded differently, so each row start is computed from its own
    // stride.
    const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    auto* to = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
    for (int x = 0; x < width; ++x, from += channels) {
      const std::uint32_t alpha = channels == 4 ? from[3] : 255;
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      // At alpha 255 the colour stays as it is.
      const auto premultiplied = [alpha](std::uint8_t c) { return (c * alpha + 127) / 255; };
      to[x] = (alpha << 24) | (premultiplied(from[0]) << 16) | (premultiplied(from[1]) << 8) | premultiplied(from[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return PdfImage{surface, width, height};
}

std::optional<PdfImage> decodeWebp(std::string_view bytes) {
  int width = 0;
  int height = 0;
  const std::unique_ptr<std::uint8_t, void (*)(void*)> pixels(
      WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height), WebPFree);
  if (!pixels) return std::nullopt;
  // libwebp returns the rows packed, four bytes a pixel.
  return surfaceOf(pixels.get(), width, height, width * 4, 4);
}

// Only the loader of the declared type is asked: the bytes never reach
// another format's parser.
std::optional<PdfImage> decodeWithPixbuf(std::string_view contentType, std::string_view bytes) {
  const std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)> loader(
      gdk_pixbuf_loader_new_with_mime_type(std::string(contentType).c_str(), nullptr), g_object_unref);
  if (!loader) return std::nullopt;
  // Two separate statements, so that the loader is closed even when the write failed; gdk-pixbuf
  // wants that before the last reference goes.
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) != 0;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != 0;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  // surfaceOf reads one byte per sample and takes three channels as opaque, hence this check and
  // the next.
  if (!written || !closed || pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) return std::nullopt;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (channels != 3 && channels != 4) return std::nullopt;
  return surfaceOf(gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                   gdk_pixbuf_get_rowstride(pixbuf), channels);
}

}  // namespace

std::optional<PdfImage> decodeRasterImage(std::string_view contentType, std::string_view bytes, long long maxPixels) {
  const auto size = declaredSize(contentType, bytes);
  // Both sides fit in 32 bits, so their product cannot overflow a long long. Types without a
  // declared size end here and reach no decoder.
  if (!size || size->first <= 0 || size->second <= 0 || size->first * size->second > maxPixels) return std::nullopt;
  if (contentType == "image/webp") return decodeWebp(bytes);
  return decodeWithPixbuf(contentType, bytes);
}

}  // namespace veltra
