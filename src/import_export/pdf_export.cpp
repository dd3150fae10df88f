/*
 * Exports a text project as a PDF. exportProjectPdf checks the project at once, then hands the
 * store two callbacks: the first parses the document, loads its pictures and renders, the second
 * reports the outcome. The two share one ExportedPdf. renderProjectPdf needs no store: it resolves
 * pictures from the map it is given, lays out the title and blocks, and writes the pages.
 */
#include "import_export/pdf_export.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "core/image_references.h"
#include "core/image_table.h"
#include "core/project_store.h"
#include "core/storage_session.h"
#include "documents/markdown_export.h"
#include "documents/node_type.h"
#include "import_export/failure_message.h"
#include "import_export/pdf_blocks.h"
#include "import_export/pdf_file_name.h"
#include "import_export/pdf_node_attrs.h"
#include "import_export/pdf_pages.h"

namespace veltra {

using nlohmann::json;

namespace {

// Bounds the recursion: nodes more than 200 levels down are not searched.
constexpr int kMaxPictureSearchDepth = 200;

// Collects each hash once, in order of first appearance, so a picture used twice is loaded once.
// Pictures that are not stored references are skipped.
void collectPictures(const json& node, int depth, std::vector<std::string>& hashes) {
  if (depth > kMaxPictureSearchDepth) return;
  if (nodeType(node) == "image") {
    if (const auto src = pdf_nodes::stringAttr(node, "src"); src && isImageReference(*src)) {
      const std::string hash(imageReferenceHash(*src));
      if (std::find(hashes.begin(), hashes.end(), hash) == hashes.end()) hashes.push_back(hash);
    }
  }
  for (const json& child : pdf_nodes::children(node)) collectPictures(child, depth + 1, hashes);
}

}  // namespace

std::vector<std::string> referencedPictures(const json& doc) {
  std::vector<std::string> hashes;
  collectPictures(doc, 0, hashes);
  return hashes;
}

std::string renderProjectPdf(std::string_view projectName, const json& doc,
                             const std::unordered_map<std::string, std::string>& pictures) {
  // PdfBlockLayout keeps only a reference to this, so it must outlive `layout`.
  const PdfTextLayout text;
  // Capturing `pictures` by reference works because the lookup is used only during layout, inside
  // this call.
  const PdfImageLookup images = [&pictures](const std::string& src) -> std::optional<PdfImage> {
    std::string_view dataUrl = src;
    if (isImageReference(src)) {
      const auto found = pictures.find(std::string(imageReferenceHash(src)));
      if (found == pictures.end()) return std::nullopt;
      dataUrl = found->second;
    }
    // Other kinds of `src`, such as web addresses, are left out here: nothing is fetched.
    if (!dataUrl.starts_with("data:")) return std::nullopt;
    auto picture = decodePdfImage(dataUrl);
    if (!picture) std::cerr << "[pdf] image load failed, skipping\n";
    return picture;
  };
  const PdfBlockLayout layout(text, images);
  const std::string title = projectName.empty() ? std::string("Untitled") : std::string(projectName);
  PdfFlow flow = layout.title(title, kPdfContentWidth);
  // The raw name is passed on, not the "Untitled" fallback used for the title.
  append(flow, layout.blockList(stripTitleHeading(doc, projectName), PdfTextStyle{}, kPdfContentWidth, 0));
  return writePdfPages(flow, title);
}

void exportProjectPdf(ProjectStore& store, const std::string& projectId, std::function<void(PdfOutcome)> done) {
  const ProjectPtr project = store.state().findProject(projectId);
  if (!project || project->effectiveKind() != ProjectKind::Text) {
    // Here `done` runs before this function returns.
    return done(std::string("unknown text project: ") + projectId);
  }
  // Shared because the first callback fills it and the second moves it out.
  auto exported = std::make_shared<ExportedPdf>();
  exported->fileName = pdfFileName(project->name) + ".pdf";
  store.readStorage(
      [exported, project](StorageSession& session) {
        const json doc = project->content.parse();
        std::unordered_map<std::string, std::string> pictures;
        ImageTable table(session.database());
        for (const std::string& hash : referencedPictures(doc)) {
          // Caught for each picture, so one failed load costs that picture and not the export. Its
          // hash stays out of the map, and the lookup then leaves the picture out.
          try {
            if (auto record = table.get(hash)) pictures.emplace(hash, std::move(record->data));
          } catch (const std::exception& error) {
            std::cerr << "[pdf] image load failed, skipping: " << error.what() << '\n';
          }
        }
        exported->bytes = renderProjectPdf(project->name, doc, pictures);
      },
      [exported, done = std::move(done)](std::exception_ptr error) {
        if (error) {
          const std::string message = failureMessage(error);
          std::cerr << "[pdf] PDF export failed: " << message << '\n';
          // On failure only the message is passed on, and `exported` is not used.
          return done(message);
        }
        done(std::move(*exported));
      });
}

}  // namespace veltra
