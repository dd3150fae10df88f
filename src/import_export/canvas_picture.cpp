/*
 * Checks a captured PNG, wraps it in a one-page PDF and builds the file name for an export. The
 * bytes captureBytes returns are what canvasPdf expects; it flattens them through opaquePicture,
 * then has cairo write the page into a string in memory. Cairo objects sit in owning pointers, so
 * an early return still releases them. Failure is an empty result, with no partial PDF handed out.
 */
#include "import_export/canvas_picture.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/image_data.h"
#include "import_export/pdf_image.h"

namespace veltra {
namespace {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

// Cairo hands over the PDF in pieces, so each call appends; `closure` is the string that collects
// them.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The picture flattened onto white: an opaque image, so the PDF holds one
// image and no transparency mask.
Surface opaquePicture(std::string_view png) {
  const auto decoded = decodePng(png);
  if (!decoded) return nullptr;
  Surface flat(cairo_image_surface_create(CAIRO_FORMAT_RGB24, decoded->width, decoded->height));
  const Context context(cairo_create(flat.get()));
  // White goes down first so transparent pixels show it; a new RGB24 surface starts out black.
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  cairo_set_source_surface(context.get(), decoded->surface.get(), 0, 0);
  cairo_paint(context.get());
  // Cairo reports failure through an object's status and not a null pointer, so this one check
  // also covers the calls above.
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return flat;
}

// The cast matters where char is signed: bytes of UTF-8 letters would be negative there and count
// as control characters.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool isForbidden(char c) {
  return std::strchr("\\/:*?\"<>|", c) != nullptr || isControl(c);
}

}  // namespace

std::optional<std::string> captureBytes(std::string_view pngDataUrl) {
  auto image = decodeImageDataUrl(pngDataUrl);
  if (!image || image->contentType != "image/png" || !pngSizeAcceptable(image->bytes)) return std::nullopt;
  return std::move(image->bytes);
}

std::optional<std::string> canvasPdf(std::string_view png, double width, double height) {
  const auto validSide = [](double side) { return std::isfinite(side) && side >= 1 && side <= kMaxPdfPageSide; };
  if (!validSide(width) || !validSide(height)) return std::nullopt;
  const Surface picture = opaquePicture(png);
  if (!picture) return std::nullopt;
  // Declared outside the block because the surface writes into it until it is destroyed at the
  // block's end.
  std::string pdf;
  {
    const Surface page(cairo_pdf_surface_create_for_stream(appendToString, &pdf, width, height));
    const Context context(cairo_create(page.get()));
    // Maps pixels to points: a 1600 × 1200 picture on an 800 × 600 page is scaled by 0.5 both
    // ways. The axes are independent, so another aspect ratio stretches.
    cairo_scale(context.get(), width / cairo_image_surface_get_width(picture.get()),
                height / cairo_image_surface_get_height(picture.get()));
    cairo_set_source_surface(context.get(), picture.get(), 0, 0);
    cairo_paint(context.get());
    cairo_show_page(context.get());
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    // Finishing writes out the rest of the document, so the surface's status is asked only
    // afterwards.
    cairo_surface_finish(page.get());
    if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  }
  return pdf;
}

std::string canvasFileName(std::string_view projectName, std::string_view extension) {
  std::string name;
  for (std::size_t i = 0; i < projectName.size();) {
    if (isForbidden(projectName[i])) {
      while (i < projectName.size() && isForbidden(projectName[i])) ++i;
      name.push_back('_');
    } else {
      name.push_back(projectName[i++]);
    }
  }
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  name = first == std::string::npos ? "canvas" : name.substr(first, last - first + 1);
  return name + std::string(extension);
}

}  // namespace veltra
