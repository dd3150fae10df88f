/*
 * Carries WebSocket frames over plain TCP or TLS, using one class template for both kinds of
 * stream. open() starts a chain of asynchronous steps: resolve, connect, the TLS handshake if the
 * stream has one, the upgrade, then a read that starts the next read after each frame. Each
 * completion handler holds a shared_ptr to the socket, which keeps it alive while an operation is
 * pending. Errors from these steps meet in fail(), which closes the socket and reports the reason
 * once. State is unlocked, so calls and handlers must share the io_context's one thread.
 */
#include "cloud/realtime_socket.h"

#include <deque>
#include <type_traits>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace veltra {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Must be owned by a shared_ptr before open() is called, because the handlers use
// shared_from_this().
template <class NextLayer>
class BeastRealtimeSocket final : public RealtimeSocket,
                                  public std::enable_shared_from_this<BeastRealtimeSocket<NextLayer>> {
 public:
  // Chosen at compile time: a plain stream has no TLS handshake, so code calling one would not
  // compile for it.
  static constexpr bool kTls = std::is_same_v<NextLayer, TlsStream>;

  BeastRealtimeSocket(asio::io_context& io, asio::ssl::context& tls, RealtimeEndpoint endpoint)
      : resolver_(io), socket_(makeStream(io, tls)), endpoint_(std::move(endpoint)) {}

  void open(std::chrono::milliseconds timeout, OnOpen opened, OnFrame frame, OnClosed closed) override {
    opened_ = std::move(opened);
    frame_ = std::move(frame);
    closed_ = std::move(closed);
    timeout_ = timeout;
    resolver_.async_resolve(endpoint_.host, std::to_string(endpoint_.port),
                            [self = this->shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                              if (error) return self->fail("resolve", error);
                              self->connect(found);
                            });
  }

  void send(std::string frame) override {
    if (finished_) return;
    outgoing_.push_back(std::move(frame));
    // Only one write may be outstanding on a stream. A frame that finds the queue empty starts
    // writing; a second one makes the size 2 and waits for writeNext() to reach it. Before the
    // upgrade, frames just queue.
    if (open_ && outgoing_.size() == 1) writeNext();
  }

  void close() override {
    if (finished_) return;
    // Set before anything is cancelled, so handlers that then complete with an abort error return
    // from fail() without a report.
    finished_ = true;
    resolver_.cancel();
    // The shutdown fails if nothing is connected yet; that does not matter, as the socket is
    // closed next.
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(socket_).close();
  }

 private:
  static websocket::stream<NextLayer> makeStream(asio::io_context& io, asio::ssl::context& tls) {
    if constexpr (kTls) {
      return websocket::stream<NextLayer>(io, tls);
    } else {
      (void)tls;
      return websocket::stream<NextLayer>(io);
    }
  }

  void connect(const tcp::resolver::results_type& found) {
    if (finished_) return;
    auto& lowest = beast::get_lowest_layer(socket_);
    // One deadline covers the attempts on all resolved addresses, and it stays in force through
    // the TLS handshake until upgrade() lifts it.
    lowest.expires_after(timeout_);
    lowest.async_connect(found, [self = this->shared_from_this()](beast::error_code error, const tcp::endpoint&) {
      if (error) return self->fail("connect", error);
      if constexpr (kTls) {
        self->tlsHandshake();
      } else {
        self->upgrade();
      }
    });
  }

  void tlsHandshake() {
    if (finished_) return;
    auto& tls = socket_.next_layer();
    // The parse is used as a test: an IP literal leaves `parsed` clear and skips the call below,
    // while a DNS name sets it.
    beast::error_code parsed;
    asio::ip::make_address(endpoint_.host, parsed);
    // Server name indication takes a DNS name only, never an address.
    if (parsed && !SSL_set_tlsext_host_name(tls.native_handle(), endpoint_.host.c_str())) {
      return fail("tls", beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
    }
    // Both settings must precede the handshake. verify_peer makes a failed check end it, and the
    // callback adds the host name match to the certificate chain check.
    tls.set_verify_mode(asio::ssl::verify_peer);
    tls.set_verify_callback(asio::ssl::host_name_verification(endpoint_.host));
    tls.async_handshake(asio::ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code error) {
      if (error) return self->fail("tls handshake", error);
      self->upgrade();
    });
  }

  void upgrade() {
    if (finished_) return;
    // The WebSocket stream runs its own timers from here on. Left in place, the connect deadline
    // would cut off a healthy connection.
    beast::get_lowest_layer(socket_).expires_never();
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = timeout_;
    socket_.set_option(timeouts);
    socket_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "veltra"); }));
    // A longer message makes the read fail, which ends the connection through fail().
    socket_.read_message_max(kMaxFrameBytes);
    socket_.text(true);
    socket_.async_handshake(endpoint_.hostHeader, endpoint_.target, [self = this->shared_from_this()](beast::error_code error) {
      if (error) return self->fail("websocket handshake", error);
      if (self->finished_) return;
      self->open_ = true;
      // Frames queued before the handshake go first; send() starts no second write.
      if (!self->outgoing_.empty()) self->writeNext();
      // The callback may call send() or close(): a send joins the queue behind a write in flight,
      // and after a close read() returns at once.
      self->opened_();
      self->read();
    });
  }

  void read() {
    if (finished_) return;
    socket_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail("read", error);
      if (self->finished_) return;
      std::string text = beast::buffers_to_string(self->buffer_.data());
      // Reads append to the buffer, so without this the next frame would begin with the text of
      // this one.
      self->buffer_.consume(self->buffer_.size());
      self->frame_(std::move(text), self->socket_.got_text());
      self->read();
    });
  }

  void writeNext() {
    // The write refers to the queued string without copying it. Appending to a deque leaves its
    // elements in place, and the front is popped only on completion, so the bytes stay valid
    // throughout.
    socket_.async_write(asio::buffer(outgoing_.front()), [self = this->shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail("write", error);
      if (self->finished_) return;
      self->outgoing_.pop_front();
      if (!self->outgoing_.empty()) self->writeNext();
    });
  }

  // If a read and a write fail together, the second finds finished_ set and stays silent. Closing
  // comes before the callback, so the owner is told about a socket that is already down.
  void fail(const char* step, const beast::error_code& error) {
    if (finished_) return;
    close();
    closed_(std::string(step) + ": " + error.message());
  }

  tcp::resolver resolver_;
  websocket::stream<NextLayer> socket_;
  RealtimeEndpoint endpoint_;
  std::chrono::milliseconds timeout_{};
  beast::flat_buffer buffer_;
  std::deque<std::string> outgoing_;
  OnOpen opened_;
  OnFrame frame_;
  OnClosed closed_;
  bool open_ = false;
  // Never reset, so an object serves a single connection and a reconnect needs a new one.
  bool finished_ = false;
};

}  // namespace

std::shared_ptr<RealtimeSocket> makeRealtimeSocket(asio::io_context& io, asio::ssl::context& tls,
                                                   const RealtimeEndpoint& endpoint) {
  if (endpoint.secure) return std::make_shared<BeastRealtimeSocket<TlsStream>>(io, tls, endpoint);
  return std::make_shared<BeastRealtimeSocket<beast::tcp_stream>>(io, tls, endpoint);
}

}  // namespace veltra
