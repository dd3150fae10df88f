#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "cloud/realtime_backoff.h"
#include "cloud/realtime_message.h"
#include "cloud/realtime_url.h"

namespace veltra {

class RealtimeSocket;

enum class RealtimeStatus {
  // A connection attempt started.
  Connecting,
  // The service accepted the join: changes are delivered from now on.
  Subscribed,
  // The service closed the channel (an expired or refused token, a leave).
  Closed,
  // The join was refused, or the connection failed or died.
  ChannelError,
  // The join got no answer in time.
  TimedOut,
};

const char* realtimeStatusName(RealtimeStatus status);

struct RealtimeOptions {
  // The backend's URL ("https://<project>.supabase.co") and public key.
  std::string backendUrl;
  std::string apiKey;
  std::string accessToken;
  // The channel's name; its topic is "realtime:" + name.
  std::string channel;
  std::vector<RealtimeSubscription> subscriptions;

  // The service drops a socket silent for more than about 30 s.
  std::chrono::milliseconds heartbeatInterval{25'000};
  std::chrono::milliseconds joinTimeout{10'000};
  // Resolving, connecting and both handshakes together.
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds reconnectInitial{1'000};
  std::chrono::milliseconds reconnectCap{30'000};
  // Certificates trusted besides the system's (PEM), for a private service or a test.
  std::string extraCertificateAuthorities;
};

// The realtime channel of the hosted backend: connects on its own thread,
// joins one channel listening to row changes, keeps the socket alive with
// heartbeats (a heartbeat left unanswered until the next one counts as a dead
// socket), and after any failure reconnects with growing delays and joins
// again with the latest token. Frames it cannot read are counted and ignored.
//
// The callbacks run on the client's own thread, one at a time: they must be
// quick (post to the owner's thread) and must not destroy the client.
// Destroying the client stops the thread; no callback runs afterwards.
class RealtimeClient {
  struct StartTag {
    explicit StartTag() = default;
  };

 public:
  using OnStatus = std::function<void(RealtimeStatus status, const std::string& detail)>;
  using OnChange = std::function<void(const RealtimeChange& change)>;

  // Starts connecting at once. Returns null (and starts nothing) when the
  // backend URL is not an http or https URL.
  static std::unique_ptr<RealtimeClient> start(RealtimeOptions options, OnStatus onStatus, OnChange onChange);

  // Only start() can name the tag, so only it makes clients.
  RealtimeClient(StartTag, RealtimeOptions options, RealtimeEndpoint endpoint, OnStatus onStatus, OnChange onChange);

  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;
  ~RealtimeClient();

  // Uses `token` from now on: sent to the service on the joined channel, and
  // carried by every later join. Thread-safe.
  void setAccessToken(std::string token);

  // Frames received that were not valid protocol messages. Thread-safe.
  std::uint64_t malformedFrames() const { return malformed_.load(); }

 private:
  void connect();
  void onOpen(std::uint64_t connection);
  void onFrame(std::uint64_t connection, const std::string& text, bool isText);
  void onChannelMessage(const RealtimeMessage& message);
  void onJoinReply(const RealtimeMessage& message);
  void heartbeat(std::uint64_t connection);
  void sendAccessToken();
  // Drops the connection, reports `status`, and connects again after a delay.
  void restart(RealtimeStatus status, const std::string& detail);
  void shutdown();
  std::string nextRef();
  void send(RealtimeMessage message);
  void report(RealtimeStatus status, const std::string& detail);

  const RealtimeOptions options_;
  const RealtimeEndpoint endpoint_;
  const std::string topic_;
  const OnStatus onStatus_;
  const OnChange onChange_;

  // Destroyed last: the objects below hold its services.
  boost::asio::io_context io_;
  boost::asio::ssl::context tls_;
  boost::asio::steady_timer heartbeatTimer_;
  boost::asio::steady_timer joinTimer_;
  boost::asio::steady_timer reconnectTimer_;
  ReconnectBackoff backoff_;
  std::atomic<std::uint64_t> malformed_{0};

  // Owned by the I/O thread.
  std::shared_ptr<RealtimeSocket> socket_;
  std::uint64_t connection_ = 0;
  std::uint64_t lastRef_ = 0;
  std::string accessToken_;
  std::optional<std::string> joinRef_;
  std::optional<std::string> pendingHeartbeat_;
  bool joined_ = false;
  // The reason of the last `system` error, told when the channel then closes.
  std::string closeReason_;

  std::thread thread_;
};

}  // namespace veltra
