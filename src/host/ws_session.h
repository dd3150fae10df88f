#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "host/channel_peer.h"

namespace veltra {

// One WebSocket connection at /ipc, after its upgrade request passed the
// access checks. Reads text frames one after another and keeps a queue of
// outgoing frames, since only one write may be in flight at a time.
class WsSession final : public ChannelPeer, public std::enable_shared_from_this<WsSession> {
 public:
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;
  // A peer that stops reading is dropped rather than buffered without end.
  static constexpr std::size_t kMaxQueuedBytes = 256 * 1024 * 1024;

  using Closed = std::function<void(WsSession*)>;

  WsSession(boost::beast::tcp_stream stream, ChannelListener& listener, Closed closed);

  // Completes the handshake for `upgrade`, then reports the peer open.
  void start(boost::beast::http::request<boost::beast::http::string_body> upgrade);
  using ChannelPeer::send;
  void send(std::shared_ptr<const std::string> text) override;
  // Closes the connection (server shutdown).
  void close();

 private:
  void read();
  void writeNext();
  void fail();

  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
  boost::beast::flat_buffer buffer_;
  ChannelListener& listener_;
  Closed closed_;
  std::deque<std::shared_ptr<const std::string>> outgoing_;
  std::size_t queuedBytes_ = 0;
  bool open_ = false;
  bool finished_ = false;
};

}  // namespace veltra
