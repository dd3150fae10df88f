#include "host/ws_session.h"

#include <iostream>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/version.hpp>
#include <boost/beast/websocket.hpp>

namespace veltra {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

WsSession::WsSession(beast::tcp_stream stream, ChannelListener& listener, Closed closed)
    : socket_(std::move(stream)), listener_(listener), closed_(std::move(closed)) {}

void WsSession::start(beast::http::request<beast::http::string_body> upgrade) {
  beast::get_lowest_layer(socket_).expires_never();
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
  // Pings keep an idle but healthy page connected; a dead one is noticed.
  timeouts.keep_alive_pings = true;
  socket_.set_option(timeouts);
  socket_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "veltra");
  }));
  socket_.read_message_max(kMaxMessageBytes);
  socket_.text(true);
  socket_.async_accept(upgrade, [self = shared_from_this()](beast::error_code error) {
    if (error || self->finished_) return self->fail();
    self->open_ = true;
    self->listener_.onOpen(self);
    self->read();
  });
}

void WsSession::read() {
  socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return self->fail();
    const std::string text = beast::buffers_to_string(self->buffer_.data());
    self->buffer_.consume(self->buffer_.size());
    if (self->finished_) return;
    if (self->socket_.got_text()) {
      self->listener_.onMessage(self, text);
    } else {
      self->send(std::string(R"({"id":null,"ok":false,"error":"binary frames are not accepted"})"));
    }
    self->read();
  });
}

void WsSession::send(std::shared_ptr<const std::string> text) {
  // Until the handshake completes nothing is sent: the snapshot that opens the
  // connection already holds every change broadcast before it.
  if (finished_ || !open_ || !text) return;
  queuedBytes_ += text->size();
  if (queuedBytes_ > kMaxQueuedBytes) {
    std::cerr << "[channel] dropping a connection that does not read its messages\n";
    return close();
  }
  outgoing_.push_back(std::move(text));
  if (outgoing_.size() == 1 && open_) writeNext();
}

void WsSession::writeNext() {
  const auto& front = outgoing_.front();
  socket_.async_write(boost::asio::buffer(*front),
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (error) return self->fail();
                        self->queuedBytes_ -= self->outgoing_.front()->size();
                        self->outgoing_.pop_front();
                        if (!self->outgoing_.empty() && !self->finished_) self->writeNext();
                      });
}

void WsSession::close() {
  if (finished_) return;
  finished_ = true;
  // A close frame may not overlap a write; with one in flight, just hang up.
  if (!open_ || !outgoing_.empty()) return fail();
  socket_.async_close(websocket::close_code::going_away,
                      [self = shared_from_this()](beast::error_code) { self->fail(); });
  if (closed_) std::exchange(closed_, nullptr)(this);
}

void WsSession::fail() {
  finished_ = true;
  // Queued frames stay until the write in flight completes: it still uses them.
  beast::error_code ignored;
  beast::get_lowest_layer(socket_).socket().close(ignored);
  if (closed_) std::exchange(closed_, nullptr)(this);
}

}  // namespace veltra
