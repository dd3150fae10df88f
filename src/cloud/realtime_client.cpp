/*
 * Keeps one channel subscription to the backend's realtime service alive. A thread of its own runs
 * the event loop, and sockets, timers, state and both callbacks are used only there; calls from
 * outside post work to it. connect opens a socket, the join follows, and changes are passed on
 * once the join is accepted. A failure leads through restart, which waits and connects again. The
 * connection number, raised at each connect, restart and shutdown, marks late handlers of an older
 * socket as stale.
 */
#include "cloud/realtime_client.h"

#include <iostream>

#include <boost/asio/post.hpp>

#include "cloud/realtime_socket.h"

namespace veltra {
namespace {

namespace asio = boost::asio;

constexpr std::string_view kTopicPrefix = "realtime:";

asio::ssl::context makeTlsContext(const std::string& extraAuthorities) {
  asio::ssl::context tls(asio::ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
  boost::system::error_code error;
  tls.set_default_verify_paths(error);
  // Loading errors are only reported: peer verification stays on, so with no usable certificates
  // the handshakes fail instead of going unverified.
  if (error) std::cerr << "[realtime] the system's certificates could not be loaded: " << error.message() << '\n';
  if (!extraAuthorities.empty()) {
    tls.add_certificate_authority(asio::buffer(extraAuthorities), error);
    if (error) std::cerr << "[realtime] extra certificate authorities rejected: " << error.message() << '\n';
  }
  tls.set_verify_mode(asio::ssl::verify_peer);
  return tls;
}

}  // namespace

const char* realtimeStatusName(RealtimeStatus status) {
  switch (status) {
    case RealtimeStatus::Connecting: return "CONNECTING";
    case RealtimeStatus::Subscribed: return "SUBSCRIBED";
    case RealtimeStatus::Closed: return "CLOSED";
    case RealtimeStatus::ChannelError: return "CHANNEL_ERROR";
    case RealtimeStatus::TimedOut: return "TIMED_OUT";
  }
  return "UNKNOWN";
}

std::unique_ptr<RealtimeClient> RealtimeClient::start(RealtimeOptions options, OnStatus onStatus, OnChange onChange) {
  auto endpoint = realtimeEndpoint(options.backendUrl, options.apiKey);
  if (!endpoint) return nullptr;
  auto client = std::make_unique<RealtimeClient>(StartTag{}, std::move(options), std::move(*endpoint),
                                                 std::move(onStatus), std::move(onChange));
  // Posted before the thread starts, since run() returns at once when the loop has no work. The
  // raw pointer holds because the destructor joins the thread.
  asio::post(client->io_, [raw = client.get()] { raw->connect(); });
  client->thread_ = std::thread([raw = client.get()] {
    // Work is always pending (a socket or a timer) until shutdown() stops the
    // loop. Nothing thrown by a handler or a callback ends the thread.
    for (;;) {
      try {
        raw->io_.run();
        return;
      } catch (const std::exception& error) {
        std::cerr << "[realtime] unexpected failure: " << error.what() << '\n';
      }
    }
  });
  return client;
}

RealtimeClient::RealtimeClient(StartTag, RealtimeOptions options, RealtimeEndpoint endpoint, OnStatus onStatus,
                               OnChange onChange)
    : options_(std::move(options)),
      endpoint_(std::move(endpoint)),
      topic_(std::string(kTopicPrefix) + options_.channel),
      onStatus_(std::move(onStatus)),
      onChange_(std::move(onChange)),
      tls_(makeTlsContext(options_.extraCertificateAuthorities)),
      heartbeatTimer_(io_),
      joinTimer_(io_),
      reconnectTimer_(io_),
      backoff_(options_.reconnectInitial, options_.reconnectCap),
      accessToken_(options_.accessToken) {}

RealtimeClient::~RealtimeClient() {
  // Closing happens on the loop's thread, like other use of the socket and timers. The client must
  // not be destroyed from one of its own callbacks, as the thread would then join itself.
  asio::post(io_, [this] { shutdown(); });
  if (thread_.joinable()) thread_.join();
}

void RealtimeClient::shutdown() {
  ++connection_;
  if (socket_) socket_->close();
  socket_.reset();
  heartbeatTimer_.cancel();
  joinTimer_.cancel();
  reconnectTimer_.cancel();
  // Handlers already queued still hold the socket; stopping drops them.
  io_.stop();
}

// May be called from other threads. Without an accepted join the token is only kept, for a later
// join to send; with one, the service is told at once.
void RealtimeClient::setAccessToken(std::string token) {
  asio::post(io_, [this, token = std::move(token)]() mutable {
    accessToken_ = std::move(token);
    if (joined_) sendAccessToken();
  });
}

void RealtimeClient::connect() {
  const std::uint64_t connection = ++connection_;
  joined_ = false;
  joinRef_.reset();
  pendingHeartbeat_.reset();
  closeReason_.clear();
  report(RealtimeStatus::Connecting, describeEndpoint(endpoint_));
  socket_ = makeRealtimeSocket(io_, tls_, endpoint_);
  socket_->open(
      options_.connectTimeout, [this, connection] { onOpen(connection); },
      [this, connection](std::string frame, bool isText) { onFrame(connection, frame, isText); },
      [this, connection](std::string reason) {
        if (connection == connection_) restart(RealtimeStatus::ChannelError, reason);
      });
}

void RealtimeClient::onOpen(std::uint64_t connection) {
  if (connection != connection_) return;
  joinRef_ = nextRef();
  // The join's own ref also serves as its joinRef, by which later messages on the topic are
  // matched to this join.
  send({topic_, "phx_join", realtimeJoinPayload(options_.subscriptions, accessToken_), joinRef_, joinRef_});
  joinTimer_.expires_after(options_.joinTimeout);
  joinTimer_.async_wait([this, connection](boost::system::error_code error) {
    // Cancelling cannot recall a handler that is already queued, so the join's state is checked as
    // well.
    if (error || connection != connection_ || joined_) return;
    restart(RealtimeStatus::TimedOut, "no answer to the join");
  });
  heartbeat(connection);
}

void RealtimeClient::heartbeat(std::uint64_t connection) {
  heartbeatTimer_.expires_after(options_.heartbeatInterval);
  heartbeatTimer_.async_wait([this, connection](boost::system::error_code error) {
    if (error || connection != connection_) return;
    // The previous beat has gone a whole interval without an answer. At an interval of 30 s, a
    // beat sent at 30 and unanswered by 60 ends the connection.
    if (pendingHeartbeat_) return restart(RealtimeStatus::ChannelError, "heartbeat not answered");
    pendingHeartbeat_ = nextRef();
    send({"phoenix", "heartbeat", nlohmann::json::object(), pendingHeartbeat_, std::nullopt});
    heartbeat(connection);
  });
}

void RealtimeClient::onFrame(std::uint64_t connection, const std::string& text, bool isText) {
  if (connection != connection_) return;
  const auto message = isText ? decodeRealtimeMessage(text) : std::nullopt;
  if (!message) {
    ++malformed_;
    return;
  }
  if (message->topic == "phoenix") {
    if (message->event == "phx_reply" && message->ref && message->ref == pendingHeartbeat_) pendingHeartbeat_.reset();
    return;
  }
  if (message->topic == topic_) onChannelMessage(*message);
}

void RealtimeClient::onChannelMessage(const RealtimeMessage& message) {
  // Messages of an earlier join of this topic are stale.
  if (message.joinRef && message.joinRef != joinRef_) return;
  if (message.event == "phx_reply") {
    if (message.ref && message.ref == joinRef_) onJoinReply(message);
    return;
  }
  if (message.event == "postgres_changes") {
    const auto change = decodeRealtimeChange(message.payload);
    if (!change) {
      ++malformed_;
      return;
    }
    // A change that arrives before the join is accepted is dropped.
    if (joined_ && onChange_) onChange_(*change);
    return;
  }
  if (message.event == "system") {
    // Held until a phx_close arrives, which reports it as the detail; connect clears it for the
    // next socket.
    if (auto error = decodeRealtimeSystemError(message.payload)) closeReason_ = std::move(*error);
    return;
  }
  if (message.event == "phx_close") {
    return restart(RealtimeStatus::Closed, closeReason_.empty() ? "closed by the service" : closeReason_);
  }
  if (message.event == "phx_error") restart(RealtimeStatus::ChannelError, "channel failed on the service");
}

void RealtimeClient::onJoinReply(const RealtimeMessage& message) {
  if (joined_) return;
  const auto reply = decodeRealtimeReply(message.payload);
  if (!reply) {
    // The join timer keeps running, so without a readable reply the timeout still triggers a
    // restart.
    ++malformed_;
    return;
  }
  joinTimer_.cancel();
  if (!reply->ok) return restart(RealtimeStatus::ChannelError, reply->reason);
  joined_ = true;
  // Reset only after an accepted join, so a service that opens sockets but refuses joins is
  // retried at intervals that grow up to the cap.
  backoff_.reset();
  report(RealtimeStatus::Subscribed, {});
}

void RealtimeClient::sendAccessToken() {
  send({topic_, "access_token", {{"access_token", accessToken_}}, nextRef(), joinRef_});
}

void RealtimeClient::restart(RealtimeStatus status, const std::string& detail) {
  // Raised before closing, so that whatever the old socket or timers still deliver is ignored: if
  // connection 3 fails the number becomes 4, and the next connect uses 5.
  ++connection_;
  if (socket_) socket_->close();
  socket_.reset();
  joined_ = false;
  heartbeatTimer_.cancel();
  joinTimer_.cancel();
  report(status, detail);
  reconnectTimer_.expires_after(backoff_.next());
  reconnectTimer_.async_wait([this](boost::system::error_code error) {
    if (!error) connect();
  });
}

// Counts on across reconnects, so a ref is not reused within the client's life.
std::string RealtimeClient::nextRef() { return std::to_string(++lastRef_); }

void RealtimeClient::send(RealtimeMessage message) {
  if (socket_) socket_->send(encodeRealtimeMessage(message));
}

void RealtimeClient::report(RealtimeStatus status, const std::string& detail) {
  if (onStatus_) onStatus_(status, detail);
}

}  // namespace veltra
