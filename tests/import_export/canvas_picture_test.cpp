// The exported pictures: the PNG check, the one-page PDF around it, the file names.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "import_export/canvas_picture.h"
#include "core/base64.h"
#include "pdf_tools.h"

namespace veltra {
namespace {

// Write callback for cairo, which may hand over the PNG in several pieces. The closure is the
// std::string that collects them, so bytes are appended and never replace earlier ones.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of `width` × `height` pixels, half transparent red.
std::string pngOf(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* context = cairo_create(surface);
  // The alpha of 0.5 matters to the PDF test: a PDF that kept the transparency would carry a soft
  // mask as a second image.
  cairo_set_source_rgba(context, 1, 0, 0, 0.5);
  cairo_paint(context);
  cairo_destroy(context);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::string dataUrl(std::string_view type, const std::string& bytes) {
  return "data:" + std::string(type) + ";base64," + encodeBase64(bytes);
}

TEST(CanvasCapture, OnlyAPngOfABoundedSizeIsTaken) {
  const std::string png = pngOf(40, 30);
  struct Case {
    const char* what;
    std::string url;
    bool taken;
  };
  // In a PNG the width sits at bytes 16 to 19, after the 8-byte signature and the length and type
  // of the first chunk, high byte first: 0x001e8480 is 2,000,000. The replacement needs its
  // explicit length because its first byte is zero.
  std::string hugeHeader = png;
  // The header's width field says 2,000,000 pixels: 60 megapixels in all.
  hugeHeader.replace(16, 4, std::string("\x00\x1e\x84\x80", 4));
  const Case cases[] = {
      {"a PNG", dataUrl("image/png", png), true},
      // The bytes decide, as for every stored picture.
      {"a PNG declared as JPEG", dataUrl("image/jpeg", png), true},
      {"a JPEG", dataUrl("image/jpeg", "\xff\xd8\xff\xe0" + std::string(40, 'j')), false},
      {"not base64", "data:image/png;base64,@@@", false},
      {"no data URL", "hello", false},
      {"an SVG", dataUrl("image/svg+xml", "<svg/>"), false},
      {"a PNG claiming a huge width", dataUrl("image/png", hugeHeader), false},
  };
  for (const Case& c : cases) EXPECT_EQ(captureBytes(c.url).has_value(), c.taken) << c.what;
  // A picture that is taken comes back as the very bytes that were encoded.
  EXPECT_EQ(captureBytes(dataUrl("image/png", png)), png);
}

TEST(CanvasPdf, OnePageOfTheGivenPointsHoldingExactlyOneImage) {
  if (!testing::PdfTools::available()) GTEST_SKIP() << "poppler-utils missing";
  struct Case {
    double width;
    double height;
    int pixelsWide;
    int pixelsHigh;
    const char* pageSize;
  };
  // Page size and pixel count are independent. The first two rows put two pixels on a point; the
  // last asks for a 33 × 1000 page around 10 × 10 pixels, so the size cannot come from the
  // picture.
  const Case cases[] = {
      {800, 600, 1600, 1200, "800 x 600 pts"},
      {1280, 720, 2560, 1440, "1280 x 720 pts"},
      {33, 1000, 10, 10, "33 x 1000 pts"},
  };
  for (const Case& c : cases) {
    const auto pdf = canvasPdf(pngOf(c.pixelsWide, c.pixelsHigh), c.width, c.height);
    ASSERT_TRUE(pdf) << c.pageSize;
    const testing::PdfTools tools(*pdf);
    const std::string info = tools.info();
    // The newline in the pattern keeps a count such as 12 from passing as 1.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(std::string("Page size:\\s+") + c.pageSize + "\n"))) << info;
    // Header lines, then one line per image: one image, no soft mask.
    const std::string list = tools.imageList();
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << list;
    // Page 1, image 0, type image, then the captured width and height in pixels, then the colour
    // space.
    const std::regex row(R"(^\s*1\s+0\s+image\s+(\d+)\s+(\d+)\s+rgb\b.*)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[2], match, row)) << lines[2];
    EXPECT_EQ(std::stoi(match[1]), c.pixelsWide);
    EXPECT_EQ(std::stoi(match[2]), c.pixelsHigh);
  }
}

TEST(CanvasPdf, RefusesWhatItCannotDraw) {
  const std::string png = pngOf(4, 4);
  EXPECT_FALSE(canvasPdf("not a png", 100, 100));
  EXPECT_FALSE(canvasPdf(png.substr(0, png.size() / 2), 100, 100));
  // NaN compares false with any bound, so a range check written as two rejections would let it
  // through.
  for (double side : {0.0, -1.0, 14'401.0, std::nan("")}) {
    EXPECT_FALSE(canvasPdf(png, side, 100)) << side;
    EXPECT_FALSE(canvasPdf(png, 100, side)) << side;
  }
  // The largest side is itself allowed; 14,401 above is already too much.
  EXPECT_TRUE(canvasPdf(png, 14'400, 1));
}

TEST(CanvasFileName, TheProjectNameOrCanvas) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // A name that is empty or all spaces falls back to "canvas". Separators, reserved characters and
  // line breaks each turn into one underscore, while inner spaces, hyphens and Cyrillic letters
  // stay.
  const Case cases[] = {
      {"Plan", "Plan.png"},
      {"", "canvas.png"},
      {"   ", "canvas.png"},
      {"Q3 road-map", "Q3 road-map.png"},
      {"a/b\\c", "a_b_c.png"},
      {"What? <now>", "What_ _now_.png"},
      {"line\nbreak", "line_break.png"},
      {"Доска", "Доска.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(canvasFileName(c.name, ".png"), c.expected) << c.name;
  EXPECT_EQ(canvasFileName("", ".pdf"), "canvas.pdf");
}

}  // namespace
}  // namespace veltra
