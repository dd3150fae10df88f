#include "host/bridge_services.h"

#include <sys/stat.h>

#include <future>
#include <optional>
#include <variant>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "bridge/bridge_client.h"
#include "core/fake_time.h"
#include "core/project_store.h"
#include "core/storage_queue.h"
#include "core/toast_store.h"
#include "engine_harness.h"
#include "host/channel_ops.h"
#include "host/data_directory.h"
#include "host/engine_loop.h"
#include "host/state_events.h"
#include "host/workspace_command.h"
#include "host/workspace_loading.h"

namespace veltra {
namespace {

using testing::TempDirectory;

// An engine holding its data directory, with the bridge services a running
// `veltra` offers.
class RunningEngine {
 public:
  explicit RunningEngine(const std::filesystem::path& dataDir)
      : lock_(std::get<DataDirectoryLock>(DataDirectoryLock::acquire(dataDir))),
        storage_(dataDir / kDatabaseFileName, loop_.executor(), clock_),
        timers_(loop_.context()),
        toasts_(timers_),
        store_(storage_, clock_, timers_, toasts_),
        services_(std::make_unique<BridgeServices>(store_, loop_.executor(), dataDir, chats_, nullptr, nullptr)) {
    loop_.start();
    onEngine([this](std::function<void()> done) { hydrateAndSeed(store_, done); });
  }

  ~RunningEngine() {
    onEngine([this](std::function<void()> done) { store_.flushPendingWrites(done); });
    storage_.drain();
    loop_.stop();
    loop_.join();
    services_.reset();
  }

  // Runs `work` on the engine thread and waits until it calls `done`.
  void onEngine(std::function<void(std::function<void()> done)> work) {
    auto finished = std::make_shared<std::promise<void>>();
    boost::asio::post(loop_.context(), [work, finished] { work([finished] { finished->set_value(); }); });
    finished->get_future().wait();
  }

  // Runs an op of the page's channel, wired to this engine's bridge as the
  // window's channel is, and returns its outcome.
  OpOutcome channelOp(const std::string& name, const nlohmann::json& args) {
    OpOutcome outcome;
    onEngine([&](std::function<void()> done) {
      StatePublisher publisher(store_, toasts_, [](const std::shared_ptr<const std::string>&) {});
      const OpTable ops = buildChannelOps({.store = store_, .toasts = toasts_, .clock = clock_,
                                           .publisher = publisher, .app = buildAppInfo(false),
                                           .bridge = &services_->bridge(), .relaunch = {}});
      ops.call(name, args, [&](OpOutcome answer) { outcome = std::move(answer); });
      done();
    });
    return outcome;
  }

  std::size_t folderCount() {
    std::size_t count = 0;
    onEngine([&](std::function<void()> done) {
      count = store_.state().folders->size();
      done();
    });
    return count;
  }

 private:
  DataDirectoryLock lock_;
  EngineLoop loop_;
  testing::FakeClock clock_;
  StorageQueue storage_;
  AsioTimerSource timers_;
  ToastStore toasts_;
  ProjectStore store_;
  ChatImporter chats_{store_, loop_.executor()};
  std::unique_ptr<BridgeServices> services_;
};

ToolResult expectResult(const std::variant<ToolResult, std::string>& outcome) {
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << *error;
    return ToolResult::failure(*error);
  }
  return std::get<ToolResult>(outcome);
}

TEST(BridgeServices, CommandLineReachesTheRunningEngineThroughAPrivateRuntimeFile) {
  TempDirectory directory;
  const std::string dataDir = directory.path().string();
  {
    RunningEngine engine(directory.path());
    const auto runtimeFile = directory.path() / kRuntimeFileName;
    struct stat info {};
    ASSERT_EQ(::stat(runtimeFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    const auto endpoint = readRuntimeFile(directory.path());
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->secret.size(), 32U);

    const auto created =
        expectResult(runWorkspaceCommand(dataDir, "create_folder", {{"name", "Inbox"}}));
    EXPECT_TRUE(created.ok) << created.error;
    EXPECT_EQ(created.result["name"], "Inbox");
    EXPECT_EQ(engine.folderCount(), 1U);

    const auto set = expectResult(
        runWorkspaceCommand(dataDir, "settings.set", {{"name", "theme"}, {"value", "dark"}}));
    EXPECT_EQ(set.result, "dark");
    const auto refused = expectResult(runWorkspaceCommand(dataDir, "get_project", {}));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "missing required field: projectId");

    // Without the secret the channel answers nobody.
    const auto stranger = callBridge(endpoint->port, {"GET", "/mcp/tools", "guess", "", std::chrono::seconds(5)});
    ASSERT_TRUE(std::holds_alternative<HttpReply>(stranger));
    EXPECT_EQ(std::get<HttpReply>(stranger).status, 401);
  }
  EXPECT_FALSE(std::filesystem::exists(directory.path() / kRuntimeFileName));

  // With no engine running the command runs in this process, on the same data.
  const auto theme = expectResult(runWorkspaceCommand(dataDir, "settings.get", {{"name", "theme"}}));
  EXPECT_EQ(theme.result, "dark");
  const auto second =
      expectResult(runWorkspaceCommand(dataDir, "create_folder", {{"name", "Later"}}));
  EXPECT_TRUE(second.ok);
  RunningEngine again(directory.path());
  EXPECT_EQ(again.folderCount(), 2U);
}

// A data directory that cannot be locked (as on a read-only filesystem; here
// the lock file's place is taken by a directory, which refuses even root) is
// reported as what it is, not as an engine that is running and unreachable.
TEST(BridgeServices, AnUnlockableDataDirectoryIsReportedForWhatItIs) {
  TempDirectory directory;
  std::filesystem::create_directory(directory.path() / "veltra.lock");
  for (const auto& [name, args] : {std::pair{"settings.get", nlohmann::json{{"name", "theme"}}},
                                   std::pair{"list_projects", nlohmann::json::object()}}) {
    const auto outcome = runWorkspaceCommand(directory.path().string(), name, args);
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << name;
    const std::string& message = std::get<std::string>(outcome);
    EXPECT_NE(message.find("cannot open " + (directory.path() / "veltra.lock").string()), std::string::npos)
        << message;
    EXPECT_EQ(message.find("already running"), std::string::npos) << message;
  }
}

// Enabling the bridge on a port another program holds is an error to the
// command line, and the bridge stays off rather than "enabled" and not running.
TEST(BridgeServices, EnablingTheBridgeOnAPortInUseIsReportedToTheCaller) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  const int taken = holder.local_endpoint().port();
  TempDirectory directory;
  const std::string dataDir = directory.path().string();
  RunningEngine engine(directory.path());

  const auto refused = expectResult(runWorkspaceCommand(
      dataDir, "settings.set", {{"name", "mcp"}, {"value", {{"enabled", true}, {"port", taken}}}}));
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("could not start on port " + std::to_string(taken)), std::string::npos)
      << refused.error;
  const auto mcp = expectResult(runWorkspaceCommand(dataDir, "settings.get", {{"name", "mcp"}}));
  EXPECT_EQ(mcp.result["enabled"], false);
  EXPECT_EQ(mcp.result["port"], taken);

  // The page's switch and its settings form get the same answer.
  for (const auto& [op, args] : {std::pair<std::string, nlohmann::json>{"mcp.toggle", nlohmann::json::object()},
                                 {"setMcpSettings", {{"partial", {{"enabled", true}}}}}}) {
    SCOPED_TRACE(op);
    const OpOutcome answer = engine.channelOp(op, args);
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find("could not start on port " + std::to_string(taken)), std::string::npos)
        << answer.error;
    const auto after = expectResult(runWorkspaceCommand(dataDir, "settings.get", {{"name", "mcp"}}));
    EXPECT_EQ(after.result["enabled"], false);
  }
}

}  // namespace
}  // namespace veltra
