// Assistant tools on a large workspace (engine-thread cost of one call, the
// result serialized as the bridge sends it), and one HTTP round trip through
// the bridge on loopback.
#include <benchmark/benchmark.h>

#include "bridge/bridge_client.h"
#include "bridge/call_tool.h"
#include "bridge/mcp_server.h"
#include "bridge/tool_handlers.h"
#include "engine_harness.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// Project and task counts match shape 1 of bench_shapes.h; documentBytes is set here on top of
// them.
WorkspaceShape largeShape() {
  WorkspaceShape shape;
  shape.projects = 10000;
  shape.tasks = 100000;
  shape.documentBytes = 2000;
  return shape;
}

struct LoadedTools {
  LoadedTools() : engine(workspaceDatabase(largeShape(), benchDataDirectory()), "Europe/Berlin") {
    engine.hydrate();
  }
  EngineHarness engine;
  // Declared after engine because its initializer calls engine.store(): members are built in
  // declaration order, so swapping the two would use an unbuilt engine. It is also built before
  // the constructor body hydrates the store.
  ToolHandlers handlers{engine.store(), ToolDocuments{}};
};

LoadedTools& loadedTools() {
  static LoadedTools tools;  // loaded once for every benchmark below
  return tools;
}

void runTool(benchmark::State& state, const std::string& name, const nlohmann::json& args) {
  // Fetched ahead of the loop, so the one-time load of the workspace falls outside the timed
  // iterations of whichever benchmark runs first.
  auto& tools = loadedTools();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = toolResultText(callTool(name, args, tools.handlers));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The reply size of the last iteration, not a sum over all of them.
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}

void BM_ListProjects(benchmark::State& state) { runTool(state, "list_projects", {}); }
void BM_ListAllTasks(benchmark::State& state) { runTool(state, "list_tasks", {}); }
void BM_UpdateTask_Validation(benchmark::State& state) {
  runTool(state, "update_task", {{"projectId", "missing"}, {"taskId", "t"}, {"priority", "high"}});
}

void BM_BridgeRoundTrip(benchmark::State& state) {
  // The callback needs the server it is being passed to, so it captures this pointer by reference.
  // The pointer must be set before mcp_start, since a request handled earlier would dereference
  // null.
  McpServer* serverPointer = nullptr;
  // Answers at once with a fixed body and runs no tool, so the round trip measures transport
  // alone.
  McpServer server([&serverPointer](const McpRequestPayload& payload) {
    serverPointer->mcp_respond(payload.requestId, R"({"ok":true,"result":[]})");
    return true;
  });
  serverPointer = &server;
  // A truthy result means the start failed. Port 0 lets the system pick a free port, which
  // boundPort reports afterwards; returning here keeps that optional from being dereferenced when
  // nothing is bound.
  if (server.mcp_start(0, "bench-token")) {
    state.SkipWithError("cannot listen");
    return;
  }
  const auto port = *server.boundPort();
  const BridgeCall call{"POST", "/mcp/tool", "bench-token", R"({"name":"list_projects"})",
                        std::chrono::seconds(5)};
  for (auto _ : state) benchmark::DoNotOptimize(callBridge(port, call));
}

BENCHMARK(BM_ListProjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTask_Validation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
