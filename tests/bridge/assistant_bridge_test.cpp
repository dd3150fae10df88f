/*
 * Runs the bridge on a harness store with HTTP calls over loopback, and checks the catalog, tool
 * calls and how the MCP settings start and stop the listener. The test thread plays the engine:
 * the bridge hands its work to a queue through the executor, and the test runs that queue while
 * another thread waits for the HTTP reply. Tool calls need this pumping, whereas catalog requests
 * are made directly from the test thread. The store's completions run between turns, because an
 * answer waits for its writes.
 */
#include "bridge/assistant_bridge.h"

#include <deque>
#include <future>
#include <mutex>
#include <variant>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "bridge/bridge_client.h"
#include "core/store_harness.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using testing::StoreHarness;

// Work posted to the "engine thread", run when the test pumps it.
class ManualEngine {
 public:
  // The returned function only queues work, under the lock, so it can be called from the bridge's
  // threads. It holds `this`, so the engine must outlive its users.
  Executor executor() {
    return [this](std::function<void()> work) {
      const std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
    };
  }
  // Runs posted work on the calling thread until `done` is ready, and
  // `eachTurn` (the store's completions) between turns.
  template <typename T>
  T pumpUntil(std::future<T>& done, const std::function<void()>& eachTurn = {}) {
    // The 1 ms wait is both the check for the result and the pause between turns. The loop has no
    // limit of its own and ends only when the future is ready.
    while (done.wait_for(1ms) != std::future_status::ready) {
      if (eachTurn) eachTurn();
      std::deque<std::function<void()>> ready;
      {
        const std::lock_guard lock(mutex_);
        // The batch is taken under the lock but run without it, so work that posts more work does
        // not block on the mutex. What it posts waits for the next turn.
        ready.swap(work_);
      }
      for (auto& work : ready) work();
    }
    return done.get();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

// Binding to port 0 lets the system pick a port. The probe closes on return, so the bridge can
// then bind the number itself.
std::uint16_t freePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

ProjectStoreOptions emptyWorkspace() {
  auto options = StoreHarness::defaultOptions();
  options.seedEmptyWorkspace = false;
  return options;
}

class AssistantBridgeTest : public ::testing::Test {
 protected:
  AssistantBridgeTest()
      : harness_(emptyWorkspace()),
        bridge_(harness_.store(), engine_.executor(), ToolDocuments{},
                BridgeTimings{20ms, 5000ms, 2000ms}) {}

  HttpReply post(std::uint16_t port, const std::string& token, const std::string& body) {
    // The HTTP call blocks, so it goes to another thread. Made on this one, it would wait for
    // engine work that only this thread runs.
    auto reply = std::async(std::launch::async, [=] {
      return callBridge(port, {"POST", "/mcp/tool", token, body, 10s});
    });
    // A tool answers once its writes are stored: the store's completions run too.
    auto result = engine_.pumpUntil(reply, [this] { harness_.runPending(); });
    if (auto* error = std::get_if<std::string>(&result)) {
      ADD_FAILURE() << *error;
      // The failure is already recorded; the default reply just lets the caller go on to its own
      // checks.
      return {};
    }
    return std::get<HttpReply>(result);
  }

  // The bridge takes the store and the executor, so both owners are declared before it and
  // destroyed after it.
  StoreHarness harness_;
  ManualEngine engine_;
  AssistantBridge bridge_;
};

TEST_F(AssistantBridgeTest, ServesTheCatalogAndRunsToolsOnTheEngine) {
  const auto port = freePort();
  ASSERT_FALSE(bridge_.startMcpBridge(port, "tok"));
  // The catalog is served without a pump and before the workspace is hydrated.
  const auto catalog = callBridge(port, {"GET", "/mcp/tools", "tok", "", 5s});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(catalog));
  EXPECT_EQ(nlohmann::json::parse(std::get<HttpReply>(catalog).body).size(), 13U);

  harness_.hydrate();
  const auto created = post(port, "tok", R"({"name":"create_folder","args":{"name":"Inbox"}})");
  EXPECT_EQ(created.status, 200);
  EXPECT_EQ(nlohmann::json::parse(created.body)["result"]["name"], "Inbox");
  ASSERT_EQ(harness_.state().folders->size(), 1U);

  const auto unknown = post(port, "tok", R"({"name":"drop_tables"})");
  EXPECT_EQ(unknown.body, R"({"ok":false,"error":"unknown tool: drop_tables"})");
}

// Takes one bridge through a series of settings: ignored before loading, started after it, given a
// new token, stopped by an empty token, started by the next one and stopped by enabled = false.
// The later calls pass only the field that changes and rely on the others being kept.
TEST_F(AssistantBridgeTest, ActivationFollowsTheSettingsOnceHydrated) {
  AssistantBridgeActivation activation(harness_.store(), bridge_);
  const auto port = freePort();
  harness_.store().setMcpSettings({{"enabled", true}, {"port", port}, {"token", "first"}});
  EXPECT_FALSE(bridge_.running()) << "must wait for the workspace to load";

  harness_.hydrate();
  harness_.store().setMcpSettings({{"enabled", true}, {"port", port}, {"token", "first"}});
  // Nothing is pumped in between, so the bridge must be running by the time setMcpSettings
  // returns.
  ASSERT_TRUE(bridge_.running());
  EXPECT_EQ(bridge_.boundPort(), port);

  // A new token while enabled takes effect: the old one is refused.
  harness_.store().setMcpSettings({{"token", "second"}});
  const auto old = callBridge(port, {"GET", "/mcp/tools", "first", "", 5s});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(old));
  EXPECT_EQ(std::get<HttpReply>(old).status, 401);
  const auto fresh = callBridge(port, {"GET", "/mcp/tools", "second", "", 5s});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(fresh));
  EXPECT_EQ(std::get<HttpReply>(fresh).status, 200);

  harness_.store().setMcpSettings({{"token", ""}});
  EXPECT_FALSE(bridge_.running());
  harness_.store().setMcpSettings({{"token", "third"}});
  EXPECT_TRUE(bridge_.running());
  harness_.store().setMcpSettings({{"enabled", false}});
  EXPECT_FALSE(bridge_.running());
}

}  // namespace
}  // namespace veltra
