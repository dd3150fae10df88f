// Round trips over the page channel of a whole engine (engine thread, storage
// thread, WebSocket on a loopback port), as the interface makes them: a query,
// and an op that changes state, whose state event is written just before its
// reply. Every interface action that awaits its reply waits this long.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "bench_shapes.h"
#include "host/channel_client.h"
#include "host/engine_harness.h"
#include "workspace_generator.h"

namespace veltra::bench {
namespace {

// 10 projects, or shape 1 (10,000 projects, 100,000 tasks).
WorkspaceShape shapeWith(std::int64_t projects) {
  if (projects == 10'000) return benchShape(1);
  WorkspaceShape shape;
  shape.projects = static_cast<int>(projects);
  shape.tasks = static_cast<int>(projects * 10);
  return shape;
}

// An engine serving a copy of the generated workspace, with one page
// connected to it.
class ServedWorkspace {
 public:
  explicit ServedWorkspace(const WorkspaceShape& shape)
      : engine_(workspaceDatabase(shape, benchDataDirectory())), page_(engine_.port()) {
    page_.connect(std::string("/ipc?token=") + testing::EngineHarness::kToken);
    // Browsers send without delay too.
    page_.tcpSocket().set_option(boost::asio::ip::tcp::no_delay(true));
    page_.read();  // the snapshot
    projectId_ = engine_.onEngine([this] { return engine_.store().state().projects->front()->id; });
  }

  // Sends one request and waits for its reply (state events read on the way).
  nlohmann::json call(const std::string& op, nlohmann::json args) {
    const int id = nextId_++;
    page_.sendJson({{"id", id}, {"op", op}, {"args", std::move(args)}});
    return page_.readReply(id);
  }
  const std::string& projectId() const { return projectId_; }

 private:
  testing::EngineHarness engine_;
  testing::WsClient page_;
  std::string projectId_;
  int nextId_ = 1;
};

ServedWorkspace& served(std::int64_t projects) {
  static std::unique_ptr<ServedWorkspace> small;
  static std::unique_ptr<ServedWorkspace> large;
  auto& slot = projects == 10 ? small : large;
  if (!slot) slot = std::make_unique<ServedWorkspace>(shapeWith(projects));
  return *slot;
}

void countReplies(benchmark::State& state, std::int64_t failures) {
  state.counters["failed"] = static_cast<double>(failures);
}

// A query that changes nothing: the reply alone.
void BM_QueryRoundTrip(benchmark::State& state) {
  ServedWorkspace& workspace = served(state.range(0));
  std::int64_t failures = 0;
  for (auto _ : state) {
    if (!workspace.call("query.today", {}).value("ok", false)) ++failures;
  }
  countReplies(state, failures);
}

// A rename: its state event, then its reply.
void BM_RenameRoundTrip(benchmark::State& state) {
  ServedWorkspace& workspace = served(state.range(0));
  std::int64_t failures = 0;
  std::int64_t step = 0;
  for (auto _ : state) {
    const std::string name = "Renamed " + std::to_string(step++ % 2);
    const auto reply =
        workspace.call("renameProject", {{"projectId", workspace.projectId()}, {"name", name}});
    if (!reply.value("ok", false)) ++failures;
  }
  countReplies(state, failures);
}

void sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10)->Arg(10'000)->ArgName("projects")->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_QueryRoundTrip)->Apply(sizes);
BENCHMARK(BM_RenameRoundTrip)->Apply(sizes);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
