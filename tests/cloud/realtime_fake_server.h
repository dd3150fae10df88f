#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <nlohmann/json.hpp>

namespace veltra::testing {

// Waits on a condition variable until `ready()` holds or `timeout` passes.
template <class Ready>
bool waitUntil(std::mutex& mutex, std::condition_variable& changed, Ready ready,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, timeout, ready);
}

// A loopback WebSocket server playing the realtime service for one client:
// answers joins and heartbeats as configured, records every frame it gets,
// and lets a test push frames or cut the connections.
class FakeRealtimeServer {
 public:
  struct Received {
    int connection;
    nlohmann::json frame;
  };

  FakeRealtimeServer();
  ~FakeRealtimeServer();
  FakeRealtimeServer(const FakeRealtimeServer&) = delete;
  FakeRealtimeServer& operator=(const FakeRealtimeServer&) = delete;

  // "http://127.0.0.1:<port>", the backend URL a client is given.
  std::string url() const;

  // What the server does from now on.
  std::atomic<bool> answerJoins{true};
  std::atomic<bool> answerHeartbeats{true};
  // Empty: joins succeed; else joins fail with this reason.
  void refuseJoins(std::string reason);

  // Sends `frame` as text to every open connection.
  void push(std::string frame);
  // Sends `frame` as a binary frame to every open connection.
  void pushBinary(std::string frame);
  // Closes every open connection at once.
  void dropConnections();

  // Blocks until `ready(received, connections)` holds; false after the timeout.
  bool waitFor(const std::function<bool(const std::vector<Received>&, int connections)>& ready,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<Received> received();
  // The request targets of the upgrades, in order.
  std::vector<std::string> targets();

  class Session;

 private:
  void accept();
  void record(int connection, nlohmann::json frame);
  void answer(Session& session, const nlohmann::json& frame);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  std::vector<std::string> targets_;
  std::string refusal_;
  std::vector<std::weak_ptr<Session>> sessions_;
  int connections_ = 0;
  std::thread thread_;
};

}  // namespace veltra::testing
