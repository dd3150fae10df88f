// Round trips over the page channel of a whole engine (engine thread, storage
// thread, WebSocket on a loopback port), as the interface makes them: a query,
// and an op that changes state, whose state event is written just before its
// reply. Every interface action that awaits its reply waits this long. And a
// save of one changed line in a 10,000-line document, whole or as its changed
// block.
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
    return callText(op, args.dump());
  }
  // The same with the arguments as JSON text, as the page writes them.
  nlohmann::json callText(const std::string& op, const std::string& args) {
    const int id = nextId_++;
    const std::string frame = R"({"id":)" + std::to_string(id) + R"(,"op":")" + op + R"(","args":)" + args + "}";
    sentBytes_ = frame.size();
    page_.send(frame);
    return page_.readReply(id);
  }
  // The size of the last request's frame.
  std::size_t sentBytes() const { return sentBytes_; }
  const std::string& projectId() const { return projectId_; }

 private:
  testing::EngineHarness engine_;
  testing::WsClient page_;
  std::string projectId_;
  int nextId_ = 1;
  std::size_t sentBytes_ = 0;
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

constexpr int kLines = 10'000;
constexpr int kTaskEvery = 20;  // one line in 20 holds a task span

// Line `line` of a long document, as the editor writes its JSON, holding
// `edit` on the changed line.
std::string lineJson(int line, int edit) {
  nlohmann::json inlines = nlohmann::json::array(
      {{{"type", "text"}, {"text", "Line " + std::to_string(line) + " of the long document, edit " +
                                      std::to_string(edit) + ", with some words. "}}});
  if (line % kTaskEvery == 0) {
    const std::string id = std::to_string(line);
    inlines.push_back({{"type", "text"}, {"text", "Task on line " + id},
                       {"marks", {{{"type", "taskHighlight"}, {"attrs", {{"taskId", "task-" + id}, {"markId", "mark-" + id}}}}}}});
  }
  return nlohmann::json{{"type", "paragraph"}, {"content", std::move(inlines)}}.dump();
}

// An open text project of 10,000 lines (500 task spans) in the small
// workspace, its first whole save stored.
struct LongDocument {
  ServedWorkspace& workspace;
  std::string projectId;
  std::string spans;  // the reported spans, as JSON text
  std::int64_t version = 0;
  std::int64_t revision = 0;

  explicit LongDocument(ServedWorkspace& served) : workspace(served) {
    projectId = workspace.call("addProject", {{"name", "Long document"}})["result"];
    nlohmann::json list = nlohmann::json::array();
    for (int line = 0; line < kLines; line += kTaskEvery) {
      const std::string id = std::to_string(line);
      const nlohmann::json span = {{"taskId", "task-" + id}, {"markId", "mark-" + id}, {"text", "Task on line " + id}};
      workspace.call("addTask", {{"projectId", projectId}, {"taskId", span["taskId"]}, {"text", span["text"]}, {"markId", span["markId"]}});
      list.push_back(span);
    }
    spans = list.dump();
    version = workspace.call("document.open", {{"projectId", projectId}, {"clientId", "bench"}})["result"]["version"];
    revision = workspace.callText("document.save", saveArgs(0))["result"]["revision"];
  }

  // The arguments of a whole save with line kLines / 2 holding `edit`.
  std::string saveArgs(int edit) const {
    std::string content = R"({"type":"doc","content":[)";
    for (int line = 0; line < kLines; ++line) {
      if (line > 0) content += ',';
      content += lineJson(line, line == kLines / 2 ? edit : 0);
    }
    content += "]}";
    return R"({"projectId":")" + projectId + R"(","version":)" + std::to_string(version) + R"(,"content":)" +
           content + R"(,"spans":)" + spans + "}";
  }
};

void countSaves(benchmark::State& state, ServedWorkspace& workspace, std::int64_t failures) {
  state.counters["failed"] = static_cast<double>(failures);
  state.counters["sent_KiB"] = static_cast<double>(workspace.sentBytes()) / 1024.0;
}

// One changed line of a 10,000-line document saved whole (the page's join of
// its kept block texts is made before the timed region).
void BM_SaveWhole10kLines(benchmark::State& state) {
  ServedWorkspace& workspace = served(10);
  LongDocument document(workspace);
  std::int64_t failures = 0;
  // Two versions alternate, as typing changes the line between saves.
  const std::string versions[] = {document.saveArgs(1), document.saveArgs(2)};
  int edit = 0;
  for (auto _ : state) {
    const auto reply = workspace.callText("document.save", versions[edit++ % 2]);
    if (!reply["result"].value("saved", false)) ++failures;
  }
  countSaves(state, workspace, failures);
}

// The same change as its one changed block on top of the last save.
void BM_SaveBlocks10kLines(benchmark::State& state) {
  ServedWorkspace& workspace = served(10);
  LongDocument document(workspace);
  std::int64_t failures = 0;
  int edit = 1;
  for (auto _ : state) {
    const std::string args = R"({"projectId":")" + document.projectId + R"(","version":)" +
                             std::to_string(document.version) + R"(,"base":)" + std::to_string(document.revision) +
                             R"(,"count":)" + std::to_string(kLines) + R"(,"changes":[{"from":)" +
                             std::to_string(kLines / 2) + R"(,"to":)" + std::to_string(kLines / 2 + 1) +
                             R"(,"blocks":[)" + lineJson(kLines / 2, edit++) + R"(]}],"spans":)" + document.spans + "}";
    const auto reply = workspace.callText("document.saveBlocks", args);
    if (!reply["result"].value("saved", false)) {
      ++failures;
      continue;
    }
    document.revision = reply["result"]["revision"];
  }
  countSaves(state, workspace, failures);
}

void sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10)->Arg(10'000)->ArgName("projects")->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_QueryRoundTrip)->Apply(sizes);
BENCHMARK(BM_RenameRoundTrip)->Apply(sizes);
BENCHMARK(BM_SaveWhole10kLines)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBlocks10kLines)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra::bench

BENCHMARK_MAIN();
