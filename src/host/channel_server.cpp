#include "host/channel_server.h"

#include <iostream>
#include <vector>

#include <boost/asio/ip/address_v4.hpp>

#include "host/asset_source.h"
#include "host/content_security_policy.h"
#include "host/ws_session.h"

namespace veltra {

namespace asio = boost::asio;
using asio::ip::tcp;

ChannelServer::ChannelServer(asio::io_context& context, std::string token,
                             const AssetSource& assets, ChannelListener& listener)
    : io_(context), acceptor_(context), acceptRetry_(context), listener_(listener) {
  context_->token = std::move(token);
  context_->assets = &assets;
  context_->upgrade = [this, alive = std::weak_ptr<bool>(alive_)](
                         boost::beast::tcp_stream stream, HttpRequest request) {
    if (alive.expired()) return;
    std::weak_ptr<bool> stillAlive = alive_;
    auto session = std::make_shared<WsSession>(std::move(stream), listener_,
                                               [this, stillAlive](WsSession* closed) {
                                                 if (!stillAlive.expired()) peers_.erase(closed);
                                               });
    peers_.emplace(session.get(), session);
    session->start(std::move(request));
  };
}

ChannelServer::~ChannelServer() { close(); }

void ChannelServer::setLimits(const ChannelLimits& limits) {
  limits_ = limits;
  context_->anonymousTimeout = limits.anonymousTimeout;
  context_->requestTimeout = limits.requestTimeout;
}

std::optional<std::string> ChannelServer::listen(unsigned short port) {
  boost::system::error_code error;
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  acceptor_.open(endpoint.protocol(), error);
  if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor_.bind(endpoint, error);
  if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    acceptor_.close(error);
    return "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message();
  }
  context_->port = acceptor_.local_endpoint().port();
  const auto index = context_->assets ? context_->assets->find("/index.html", false) : std::nullopt;
  context_->contentSecurityPolicy = contentSecurityPolicy(index ? index->body : "", context_->port);
  accept();
  return std::nullopt;
}

void ChannelServer::accept() {
  acceptor_.async_accept([this, alive = std::weak_ptr<bool>(alive_)](
                             boost::system::error_code error, tcp::socket socket) {
    if (alive.expired() || !acceptor_.is_open()) return;
    if (error) {
      // Out of descriptors and the like: pause instead of failing again at
      // once in a loop on the engine thread.
      std::cerr << "[host] accept failed: " << error.message() << "\n";
      acceptRetry_.expires_after(limits_.acceptRetry);
      acceptRetry_.async_wait([this, alive](boost::system::error_code) {
        if (!alive.expired() && acceptor_.is_open()) accept();
      });
      return;
    }
    // A reply follows its state event at once; without this, Nagle's
    // algorithm holds the reply until the page acknowledges the event,
    // which a delayed acknowledgement puts off by about 40 ms.
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // A session lives while it has I/O in flight; an upgraded one hands its
    // connection over to the WebSocket and ends.
    std::erase_if(httpSessions_, [](const auto& weak) { return weak.expired(); });
    if (httpSessions_.size() < limits_.maxConnections) {
      auto session = std::make_shared<HttpSession>(std::move(socket), context_);
      httpSessions_.push_back(session);
      session->start();
    }  // else the socket closes as it goes out of scope
    accept();
  });
}

std::vector<std::shared_ptr<WsSession>> ChannelServer::livePeers() const {
  std::vector<std::shared_ptr<WsSession>> live;
  live.reserve(peers_.size());
  for (const auto& [raw, weak] : peers_) {
    if (auto peer = weak.lock()) live.push_back(std::move(peer));
  }
  return live;
}

void ChannelServer::broadcast(const std::shared_ptr<const std::string>& text) {
  // Sending may drop a peer that does not read, which removes it from `peers_`.
  for (const auto& peer : livePeers()) peer->send(text);
}

void ChannelServer::close() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  acceptRetry_.cancel();
  const auto open = livePeers();
  peers_.clear();
  for (const auto& peer : open) peer->close();
}

}  // namespace veltra
