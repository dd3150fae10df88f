#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "documents/document_schema.h"
#include "documents/document_text.h"
#include "documents/markdown_export.h"
#include "fuzz_check.h"

namespace veltra::fuzz {

// What every imported document must satisfy to be stored and opened: valid
// under the schema, at least one block, serialisable as strict UTF-8 JSON,
// and readable by the code that derives text from documents.
inline void checkImportedDocument(const nlohmann::json& doc) {
  const auto violation = documentSchema().findViolation(doc);
  if (violation) fail("document breaks the schema: " + *violation, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  check(doc.is_object() && doc.value("type", "") == "doc", "root is a doc node");
  check(doc.contains("content") && !doc["content"].empty(), "document has at least one block");
  try {
    const std::string text = doc.dump();
    check(nlohmann::json::parse(text) == doc, "document survives a JSON round trip");
  } catch (const nlohmann::json::exception& error) {
    fail("document does not serialise", error.what());
  }
  documentPlainText(doc);
  documentHeadings(doc);
  taskSectionHeadings(doc);
}

}  // namespace veltra::fuzz
