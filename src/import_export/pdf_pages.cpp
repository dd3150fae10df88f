/*
 * Places the slices of a flow on pages and streams the resulting PDF into a string. writePdfPages
 * owns the cairo objects and feeds a PageFiller, which tracks how far the current page is filled
 * and decides for each slice whether to draw, cut, move or drop it. The drawing context must be
 * gone and the surface finished before the bytes are complete.
 */
#include "import_export/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <stdexcept>

namespace veltra {

namespace {

// 841.89 - 48 - 48 = 745.89 points, which makes kMinCutHeight about 186.5.
constexpr double kContentHeight = kPdfPageHeight - kPdfMarginTop - kPdfMarginBottom;
// Less room than this at a page's end is not worth cutting a table band for.
constexpr double kMinCutRoom = 24;
// Bands lower than this move to the next page whole rather than being cut.
constexpr double kMinCutHeight = kContentHeight / 4;
// Rounding of the heights summed down a page.
constexpr double kEpsilon = 0.01;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// y_ is the filled height below the top margin; contentStart_ is where content begins, which is
// below a repeated header if one was drawn.
class PageFiller {
 public:
  explicit PageFiller(cairo_t* cr) : cr_(cr) {}

  // Taken by value because a cut replaces the slice with its remainder and goes round again. With
  // 100 points left, a 300 point band is cut, while a 150 point one moves to the next page.
  void add(PdfSlice slice) {
    while (true) {
      if (slice.margin && fresh()) return;
      if (y_ == 0 && slice.repeatedHeader) {
        place(*slice.repeatedHeader);
        contentStart_ = y_;
      }
      if (y_ + slice.height <= kContentHeight + kEpsilon) return place(slice);
      if (slice.margin) return newPage();
      const double room = kContentHeight - y_;
      const bool worthCutting = slice.height > kMinCutHeight && room >= kMinCutRoom;
      if (slice.split && (worthCutting || fresh())) {
        auto [first, rest] = slice.split(room);
        // Only a cut that makes progress is accepted; a remainder as tall as before would be cut
        // forever.
        if (first.height > 0 && rest.height < slice.height) {
          place(first);
          newPage();
          slice = std::move(rest);
          continue;
        }
      }
      // Taller than a whole page and not cut: it overflows rather than loops.
      if (fresh()) return place(slice);
      newPage();
    }
  }

  void finish() { cairo_show_page(cr_); }

 private:
  // Still true right after a repeated header, so a slice too tall for the room below it is not
  // sent to yet another page.
  bool fresh() const { return y_ <= contentStart_; }

  void place(const PdfSlice& slice) {
    drawSlice(cr_, slice, kPdfMarginLeft, kPdfMarginTop + y_);
    y_ += slice.height;
  }

  void newPage() {
    cairo_show_page(cr_);
    y_ = 0;
    contentStart_ = 0;
  }

  cairo_t* cr_;
  double y_ = 0;
  double contentStart_ = 0;
};

}  // namespace

std::string writePdfPages(const PdfFlow& flow, std::string_view title) {
  std::string bytes;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(appendBytes, &bytes, kPdfPageWidth, kPdfPageHeight), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cairo cannot create a PDF");
  }
  // Cairo needs a terminated string, which a string_view does not promise.
  const std::string titleText(title);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, titleText.c_str());
  {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    PageFiller pages(cr.get());
    for (const PdfSlice& slice : flow) pages.add(slice);
    pages.finish();
    // Cairo keeps its first error in the context, so one check after all the drawing is enough.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error(std::string("cairo failed: ") + cairo_status_to_string(cairo_status(cr.get())));
    }
  }
  // Finishing writes the remaining data through appendBytes, so it has to come before the status
  // check and the return.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cairo could not finish the PDF");
  }
  return bytes;
}

}  // namespace veltra
