#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/channel_peer.h"
#include "host/http_session.h"

namespace veltra {

class AssetSource;
class HttpSession;
class WsSession;

// Bounds on what connections may hold, so that a local stranger cannot exhaust
// the engine: at most `maxConnections` plain HTTP connections at once (further
// ones are closed at once), the read deadlines of HttpSessionContext, and a
// pause before accepting again after accepting failed (descriptors exhausted).
struct ChannelLimits {
  std::size_t maxConnections = 64;
  std::chrono::milliseconds anonymousTimeout = std::chrono::seconds(5);
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
  std::chrono::milliseconds acceptRetry = std::chrono::milliseconds(250);
};

// The interface channel: HTTP for the interface files and a WebSocket at /ipc,
// on 127.0.0.1 only, guarded by the session token and the Host/Origin rules.
// Runs on the engine thread's io_context; all members are engine-thread only.
class ChannelServer {
 public:
  ChannelServer(boost::asio::io_context& context, std::string token, const AssetSource& assets,
                ChannelListener& listener);
  ~ChannelServer();
  ChannelServer(const ChannelServer&) = delete;
  ChannelServer& operator=(const ChannelServer&) = delete;

  // Binds 127.0.0.1:port (0 = any free port) and starts accepting. Returns an
  // error message on failure. Callable before the engine thread runs.
  std::optional<std::string> listen(unsigned short port);
  unsigned short port() const { return context_->port; }
  // Serves stored pictures at /images/<hash> through `loader`. Call before
  // `listen`.
  void serveImages(ImageLoader loader) { context_->loadImage = std::move(loader); }
  // Replaces the default limits. Call before `listen`.
  void setLimits(const ChannelLimits& limits);

  // Sends one text frame to every open WebSocket connection.
  void broadcast(const std::shared_ptr<const std::string>& text);
  // Stops accepting and closes every connection.
  void close();

 private:
  std::vector<std::shared_ptr<WsSession>> livePeers() const;
  void accept();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer acceptRetry_;
  ChannelLimits limits_;
  std::vector<std::weak_ptr<HttpSession>> httpSessions_;
  ChannelListener& listener_;
  std::shared_ptr<HttpSessionContext> context_ = std::make_shared<HttpSessionContext>();
  std::unordered_map<WsSession*, std::weak_ptr<WsSession>> peers_;
  // Connections may finish after the server is gone; they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltra
