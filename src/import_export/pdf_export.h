#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <nlohmann/json.hpp>

namespace veltra {

class ProjectStore;

// A text project as a PDF file.
struct ExportedPdf {
  std::string fileName;  // pdfFileName of the project's name + ".pdf"
  std::string bytes;
};

// The PDF, or the message of why there is none.
using PdfOutcome = std::variant<ExportedPdf, std::string>;

// The PDF of a document: the project's name (or "Untitled") as its title,
// then the document's blocks without a first heading repeating the name, on
// A4 pages. `pictures` maps image hashes to data URLs; pictures missing,
// damaged or of a type the PDF cannot hold are left out with a log line.
// Throws std::runtime_error when the PDF cannot be written.
std::string renderProjectPdf(std::string_view projectName, const nlohmann::json& doc,
                             const std::unordered_map<std::string, std::string>& pictures);

// The hashes of the stored pictures the document's image nodes refer to.
std::vector<std::string> referencedPictures(const nlohmann::json& doc);

// Renders the text project's PDF with its stored pictures, off the engine
// thread (on the storage thread, after the writes queued before it). `done`
// runs on the engine thread; an unknown project, a canvas project or a
// failure gives the message (failures are logged as "[pdf] PDF export
// failed: ...").
void exportProjectPdf(ProjectStore& store, const std::string& projectId, std::function<void(PdfOutcome)> done);

}  // namespace veltra
