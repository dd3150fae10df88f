#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace veltra {

struct StoreState;

// The document services the tools need from the documents area, passed in
// so the handlers can be built and tested on their own. A conversion may
// throw; its message reaches the assistant as the tool's error.
struct ToolDocuments {
  // Markdown -> document JSON under the editor schema.
  std::function<nlohmann::json(const std::string& markdown)> markdownToDocument;
  // Document JSON -> Markdown.
  std::function<std::string(const nlohmann::json& document)> documentToMarkdown;
  // Ranked search over the live workspace: a JSON array of hits, each with
  // `kind`, `title` and, where they apply, `subtitle`, `projectId`,
  // `taskId`, `folderId`, groups in the order project, heading, task, text,
  // folder.
  std::function<nlohmann::ordered_json(const StoreState& state, const std::string& query)> search;
};

}  // namespace veltra
