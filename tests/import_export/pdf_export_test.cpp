/*
 * Runs the project-to-PDF export through a StoreHarness: a project goes into the store,
 * exportProjectPdf is asked for it, and the result arrives in a callback while the harness runs
 * its pending work. The outcome holds either the PDF with its file name or a message string. One
 * test covers a text project with a stored picture, the other two ids that must yield a message.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/image_references.h"
#include "core/storage_session.h"
#include "core/store_harness.h"
#include "import_export/pdf_export.h"
#include "pdf_tools.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::StoreHarness;

const std::string kStoredPicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

PdfOutcome exportOf(StoreHarness& h, const std::string& projectId) {
  std::optional<PdfOutcome> outcome;
  exportProjectPdf(h.store(), projectId, [&](PdfOutcome result) { outcome = std::move(result); });
  h.runPending();
  // A callback that never ran becomes a message, so the first test fails on its variant check and
  // the second on its search for the id, instead of reading an empty optional.
  if (!outcome) return std::string("the export never finished");
  return std::move(*outcome);
}

TEST(PdfExport, ATextProjectExportsWithItsStoredPicturesUnderItsFileName) {
  StoreHarness h;
  h.runPending();
  const std::string hash = imageHash(kStoredPicture);
  // The picture is stored under its hash and the document names it only by a reference to that
  // hash, so an image in the PDF shows that the export looked it up.
  h.onStorage([hash](StorageSession& session) {
    session.putImage({hash, kStoredPicture, static_cast<std::int64_t>(kStoredPicture.size()), 5});
  });
  const std::string id = h.store().addProject("Plan - Q3");
  const json document = {{"type", "doc"},
                         {"content", json::array({{{"type", "paragraph"}, {"content", json::array({{{"type", "text"}, {"text", "Body text"}}})}},
                                                  {{"type", "image"}, {"attrs", {{"src", imageReference(hash)}}}}})}};
  h.store().updateProjectContent(id, JsonText(document.dump()));
  const PdfOutcome outcome = exportOf(h, id);
  // The streamed std::get runs only if the assertion fails, which is when the variant holds the
  // string.
  ASSERT_TRUE(std::holds_alternative<ExportedPdf>(outcome)) << std::get<std::string>(outcome);
  const ExportedPdf& pdf = std::get<ExportedPdf>(outcome);
  EXPECT_EQ(pdf.fileName, "Plan _ Q3.pdf");
  EXPECT_TRUE(pdf.bytes.starts_with("%PDF-"));
  EXPECT_NE(pdf.bytes.find("/Subtype /Image"), std::string::npos);
  if (testing::PdfTools::available()) {
    EXPECT_NE(testing::PdfTools(pdf.bytes).text().find("Body text"), std::string::npos);
  }
}

TEST(PdfExport, UnknownAndCanvasProjectsGiveAMessage) {
  StoreHarness h;
  h.runPending();
  const std::string canvas = h.store().addProject("Board", ProjectKind::Canvas);
  for (const std::string& id : {std::string("no-such-project"), canvas}) {
    const PdfOutcome outcome = exportOf(h, id);
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << id;
    // The message has to quote the id that was asked for; for the canvas that is the id addProject
    // returned, not its title.
    EXPECT_NE(std::get<std::string>(outcome).find(id), std::string::npos);
  }
}

}  // namespace
}  // namespace veltra
