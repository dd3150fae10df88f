#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "bridge/mcp_request.h"
#include "bridge/mcp_state.h"

namespace veltra {

// One started bridge: a socket bound to 127.0.0.1, a thread doing the
// connection I/O (reading whole requests, writing answers) and the serving
// loop thread that answers the queued requests one at a time. Each listener
// has its own stop signal, so a stopped listener never serves again even if
// a newer one has started meanwhile.
class BridgeListener {
 public:
  // Binds and starts serving. Port 0 picks a free port. On failure returns
  // the platform's error text and nothing runs.
  static std::variant<std::unique_ptr<BridgeListener>, std::string> open(
      std::uint16_t port, std::string token, std::shared_ptr<McpState> state, McpRequestSink sink,
      BridgeTimings timings);

  ~BridgeListener();  // stops, then waits for both threads
  BridgeListener(const BridgeListener&) = delete;
  BridgeListener& operator=(const BridgeListener&) = delete;

  std::uint16_t port() const;

  // Closes the listening socket (the port is free when this returns) and
  // asks the serving loop to end; a call in progress is still answered.
  void stop();

  // Both threads have ended (joining them will not block).
  bool finished() const;

  // Built by `open` only (the state behind it is private to the listener).
  struct Impl;
  explicit BridgeListener(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace veltra
