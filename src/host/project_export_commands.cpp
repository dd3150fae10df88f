/*
 * Exports a project to a file for the command line, as PDF or Markdown. Both paths end in written,
 * which stores the bytes and words the result. Markdown is made and returned at once, while the
 * PDF arrives in a callback that replies later.
 */
#include "host/project_export_commands.h"

#include "core/atomic_file.h"
#include "core/project_store.h"
#include "documents/markdown_export.h"
#include "import_export/pdf_export.h"

namespace veltra {

namespace {

ToolResult written(const std::string& path, const Project& project, std::string_view bytes) {
  if (const auto error = writeFileAtomically(path, bytes)) return ToolResult::failure(*error);
  return ToolResult::success(nlohmann::ordered_json{
      {"path", path}, {"projectId", project.id}, {"name", project.name}, {"bytes", bytes.size()}});
}

}  // namespace

void exportPdfToFile(ProjectStore& store, const std::string& projectId, const std::string& path,
                     std::function<void(const ToolResult&)> reply) {
  const ProjectPtr project = store.state().findProject(projectId);
  // The callback outlives this call, so it owns copies of the path and project pointer; the reply
  // names the project as it was found here.
  exportProjectPdf(store, projectId, [project, path, reply = std::move(reply)](PdfOutcome outcome) {
    if (const auto* error = std::get_if<std::string>(&outcome)) return reply(ToolResult::failure(*error));
    reply(written(path, *project, std::get<ExportedPdf>(outcome).bytes));
  });
}

ToolResult exportMarkdownToFile(ProjectStore& store, const std::string& projectId, const std::string& path) {
  const ProjectPtr project = store.state().findProject(projectId);
  // The null test must come first, as the kind is read through the pointer.
  if (!project || project->effectiveKind() != ProjectKind::Text) {
    return ToolResult::failure("unknown text project: " + projectId);
  }
  return written(path, *project, projectMarkdownText(project->name, project->content.parse()));
}

}  // namespace veltra
