#pragma once

#include "bridge/tool_documents.h"

namespace veltra {

// The tools' document services backed by the documents area.
ToolDocuments workspaceToolDocuments();

}  // namespace veltra
