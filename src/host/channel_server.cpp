#include "host/channel_server.h"

#include <iostream>
#include <vector>

#include <boost/asio/ip/address_v4.hpp>

#include "host/asset_source.h"
#include "host/ws_session.h"

namespace veltra {

namespace asio = boost::asio;
using asio::ip::tcp;

ChannelServer::ChannelServer(asio::io_context& context, std::string token,
                             const AssetSource& assets, ChannelListener& listener)
    : io_(context), acceptor_(context), listener_(listener) {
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
  accept();
  return std::nullopt;
}

void ChannelServer::accept() {
  acceptor_.async_accept([this, alive = std::weak_ptr<bool>(alive_)](
                             boost::system::error_code error, tcp::socket socket) {
    if (alive.expired() || !acceptor_.is_open()) return;
    if (!error) {
      // A reply follows its state event at once; without this, Nagle's
      // algorithm holds the reply until the page acknowledges the event,
      // which a delayed acknowledgement puts off by about 40 ms.
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(std::move(socket), context_)->start();
    }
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
  const auto open = livePeers();
  peers_.clear();
  for (const auto& peer : open) peer->close();
}

}  // namespace veltra
