// A session of assistant tool calls against a fresh workspace: each input
// line is "<tool name> <arguments JSON>" (text that is not JSON is passed as a
// JSON string). Ids are predictable ("id-1", "id-2", ...) so later calls can
// refer to what earlier ones created.
// Invariants: callTool never throws, its envelope is JSON, a refused call
// changes nothing, and every stored document stays valid.
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/call_tool.h"
#include "bridge/tool_handlers.h"
#include "bridge/workspace_tool_documents.h"
#include "core/store_harness.h"
#include "documents/document_schema.h"
#include "fuzz_check.h"

namespace {

using namespace veltra;

constexpr std::size_t kMaxCalls = 16;

bool sameState(const StoreState& a, const StoreState& b) {
  return a.projects == b.projects && a.trashedProjects == b.trashedProjects &&
         a.folders == b.folders && a.trashedFolders == b.trashedFolders &&
         a.remoteSyncTick == b.remoteSyncTick;
}

void checkStoredDocuments(const StoreState& state) {
  for (const auto& project : *state.projects) {
    if (project->content.isNull()) continue;
    nlohmann::json doc;
    try {
      doc = project->content.parse();
    } catch (const nlohmann::json::exception& error) {
      veltra::fuzz::fail("a stored document is not JSON", error.what());
    }
    if (const auto violation = documentSchema().findViolation(doc, /*requireAllAttrs=*/false)) {
      veltra::fuzz::fail("a stored document breaks the schema: " + *violation, project->content.str());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto options = testing::StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  testing::StoreHarness harness(options);
  harness.hydrate();
  ToolHandlers handlers(harness.store(), workspaceToolDocuments());

  for (std::size_t call = 0; call < kMaxCalls && !input.empty(); ++call) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    const std::size_t space = line.find(' ');
    const std::string name(line.substr(0, space));
    const std::string_view argsText = space == std::string_view::npos ? "" : line.substr(space + 1);
    nlohmann::json args = nlohmann::json::parse(argsText, nullptr, false);
    if (args.is_discarded()) args = std::string(argsText);

    const StoreState before = harness.state();
    ToolResult result;
    try {
      result = callTool(name, args, handlers);
    } catch (const std::exception& error) {
      veltra::fuzz::fail("callTool threw", error.what());
    }
    const std::string envelope = toolResultText(result);
    veltra::fuzz::check(!nlohmann::json::parse(envelope, nullptr, false).is_discarded(),
                        "the tool result is not JSON", envelope);
    if (!result.ok) {
      veltra::fuzz::check(sameState(before, harness.state()), "a refused call changed the workspace",
                          envelope);
    }
    harness.runPending();
    checkStoredDocuments(harness.state());
  }
  return 0;
}
