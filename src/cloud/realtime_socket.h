#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "cloud/realtime_url.h"

namespace veltra {

// One WebSocket connection to a realtime endpoint, plain (ws) or over TLS
// (wss, the peer's certificate and host name verified against `tls`). Every
// function and callback runs on the io_context's thread; callbacks fire only
// until close(). Writes queue, one frame in flight at a time.
class RealtimeSocket {
 public:
  static constexpr std::size_t kMaxFrameBytes = 16 * 1024 * 1024;

  // Text of a frame received; `text` false for a binary frame.
  using OnFrame = std::function<void(std::string frame, bool text)>;
  // The connection failed or ended; `reason` says why (no secrets in it).
  using OnClosed = std::function<void(std::string reason)>;
  using OnOpen = std::function<void()>;

  virtual ~RealtimeSocket() = default;

  // Resolves, connects, shakes hands (TLS, then WebSocket) within `timeout`,
  // then reads frames until an error or close().
  virtual void open(std::chrono::milliseconds timeout, OnOpen opened, OnFrame frame, OnClosed closed) = 0;
  virtual void send(std::string frame) = 0;
  // Hangs up at once; no callback fires afterwards.
  virtual void close() = 0;
};

// A socket for `endpoint` on `io`; `tls` is used only when the endpoint is secure.
std::shared_ptr<RealtimeSocket> makeRealtimeSocket(boost::asio::io_context& io, boost::asio::ssl::context& tls,
                                                   const RealtimeEndpoint& endpoint);

}  // namespace veltra
