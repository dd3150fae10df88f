#pragma once

#include <functional>
#include <string>

#include "bridge/tool_result.h"

namespace veltra {

class ProjectStore;

// The command line's project exports: the file is written whole or left as it
// was. A success holds {path, projectId, name, bytes}.

// Writes the text project's PDF to `path` (absolute); `reply` runs once, later.
void exportPdfToFile(ProjectStore& store, const std::string& projectId, const std::string& path,
                     std::function<void(const ToolResult&)> reply);

// Writes the text project's Markdown to `path` (absolute).
ToolResult exportMarkdownToFile(ProjectStore& store, const std::string& projectId, const std::string& path);

}  // namespace veltra
