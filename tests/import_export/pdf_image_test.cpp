/*
 * Checks that GIF, BMP and WebP pictures in base64 data URLs decode to cairo surfaces of the right
 * size and colours, and that a document using one gets an image object in its PDF. Both tests walk
 * the same table of tiny pictures: one uses them as they are, the other cuts or patches their
 * bytes first.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>

#include "core/base64.h"
#include "import_export/pdf_export.h"
#include "import_export/pdf_image.h"

namespace veltra {
namespace {

// 2 × 1 pictures, a red pixel then a blue one, as ImageMagick writes them.
struct Picture {
  const char* type;
  const char* base64;
};
constexpr Picture kPictures[] = {
    {"image/gif", "R0lGODlhAgABAPAAAP8AAAAA/yH5BAAAAAAALAAAAAACAAEAAAICRAoAOw=="},
    {"image/bmp", "Qk0+AAAAAAAAADYAAAAoAAAAAgAAAAEAAAABABgAAAAAAAgAAAAAAAAAAAAAAAAAAAAAAAAAAAD//wAAAAA="},
    {"image/webp", "UklGRh4AAABXRUJQVlA4TBEAAAAvAQAAAA8Q87//8x8OMqL/AQA="},
};

std::string pictureUrl(const std::string& type, const std::string& base64) { return "data:" + type + ";base64," + base64; }

// Reads pixel x of the top row. Cairo keeps a 32-bit pixel as a native-endian word with red in
// bits 16 to 23, so red is 0xFF0000 on any machine; the mask drops the top byte, which is alpha or
// unused. Cairo requires the flush before its memory is read directly.
std::uint32_t pixel(const PdfImage& image, int x) {
  cairo_surface_t* surface = image.surface.get();
  cairo_surface_flush(surface);
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface))[x] & 0xFFFFFFu;
}

TEST(PdfImage, GifBmpAndWebpPicturesAreDecodedAndDrawn) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.type);
    const auto image = decodePdfImage(pictureUrl(picture.type, picture.base64));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(pixel(*image, 0), 0xFF0000u);
    EXPECT_EQ(pixel(*image, 1), 0x0000FFu);

    const nlohmann::json document = {
        {"type", "doc"},
        {"content", {{{"type", "image"}, {"attrs", {{"src", pictureUrl(picture.type, picture.base64)}}}}}}};
    EXPECT_NE(renderProjectPdf("P", document, {}).find("/Subtype /Image"), std::string::npos);
  }
}

TEST(PdfImage, DamagedAndHugePicturesGiveNothing) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.type);
    const std::string bytes = *decodeBase64(picture.base64);
    // Cut off after the header, and a header claiming 65535 × 65535 pixels.
    EXPECT_FALSE(decodePdfImage(pictureUrl(picture.type, encodeBase64(bytes.substr(0, 30)))));
    std::string huge = bytes;
    // GIF stores width and height as two 16-bit numbers from offset 6, so four FF bytes set both
    // to 65535.
    if (std::string(picture.type) == "image/gif") huge.replace(6, 4, "\xFF\xFF\xFF\xFF");
    // BMP uses 32-bit little-endian sizes from offset 18, so FF FF 00 00 is 65535. The length 8
    // must be given because the literal contains zero bytes, where it would otherwise be cut
    // short.
    if (std::string(picture.type) == "image/bmp") huge.replace(18, 8, "\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8);
    // Lossless WebP packs width − 1 and height − 1 into 14 bits each from offset 21, so 28 set
    // bits mean 16384 × 16384, the largest size it can state.
    if (std::string(picture.type) == "image/webp") huge.replace(21, 4, "\xFF\xFF\xFF\x0F");
    EXPECT_FALSE(decodePdfImage(pictureUrl(picture.type, encodeBase64(huge))));
  }
}

}  // namespace
}  // namespace veltra
