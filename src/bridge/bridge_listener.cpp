#include "bridge/bridge_listener.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "bridge/serve_bridge.h"

namespace veltra {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// Bodies carry whole project bodies as Markdown; anything larger is refused
// as "bad body" instead of growing memory without bound.
constexpr std::uint64_t kMaxBodyBytes = 32ULL * 1024 * 1024;
constexpr std::size_t kMaxConnections = 64;

class BridgeSession;

// The shared pointer keeps the connection alive while it waits: the listener holds sessions
// weakly, and no read or write is pending then.
struct QueuedRequest {
  BridgeRequest request;
  std::shared_ptr<BridgeSession> session;
};

// Complete requests waiting for the serving loop.
class RequestQueue {
 public:
  void push(QueuedRequest item) {
    {
      const std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
    }
    // Notifies after the lock is released, so the woken loop does not run into a held mutex.
    ready_.notify_one();
  }
  // Nullopt means the queue stayed empty for the whole wait, which gives the serving loop a
  // regular chance to look at its stop flag. An item already queued is returned at once.
  std::optional<QueuedRequest> popFor(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, wait, [this] { return !items_.empty(); })) return std::nullopt;
    QueuedRequest item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  // Swaps the queue out under one lock, so the caller can work through the items without holding
  // the mutex.
  std::deque<QueuedRequest> takeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<QueuedRequest> items_;
};

// What every session of one listener shares; lives as long as the listener.
struct SessionContext {
  std::string token;
  BridgeTimings timings;
  RequestQueue queue;
  std::uint16_t port = 0;  // the bound port, named in proofs
};

// Copies the fields into strings of their own, because the request moves on to the serving thread
// while the parser is replaced for the next one. The body is left empty; onBody moves it in.
BridgeRequest requestHeadOf(const http::request<http::string_body>& message) {
  BridgeRequest request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  for (auto [it, end] = message.equal_range(http::field::authorization); it != end; ++it) {
    request.authorization.emplace_back(it->value());
  }
  if (const auto origin = message.find(http::field::origin); origin != message.end()) {
    request.origin = std::string(origin->value());
  }
  if (const auto challenge = message.find(kChallengeHeader); challenge != message.end()) {
    request.challenge = std::string(challenge->value());
  }
  return request;
}

// The bad_method code only serves to name Beast's HTTP error category. A header over the limit
// falls in it and gets a 400, while timeouts and socket errors belong to other categories and just
// close the connection, as does a client that hangs up early.
bool isMalformedRequest(const beast::error_code& error) {
  return error.category() == beast::http::make_error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// One connection. Lives on the I/O thread; the serving loop only posts
// answers to it.
class BridgeSession : public std::enable_shared_from_this<BridgeSession> {
 public:
  BridgeSession(tcp::socket socket, SessionContext& context)
      : stream_(std::move(socket)), context_(context) {}

  // Separate from the constructor because readHeader calls shared_from_this(), which needs a
  // shared_ptr to own the session already.
  void start() { readHeader(); }

  // The serving loop's answer; nullopt closes the connection unanswered.
  void deliver(std::optional<BridgeResponse> response) {
    if (!response) return close();
    write(std::move(*response), closing_);
  }

  // The listener is ending: finish a write in progress, then close.
  void shutdown() {
    closing_ = true;
    // When Waiting or Writing, closing_ does the rest: the pending answer goes out without
    // keep-alive, or the write handler closes.
    if (stage_ == Stage::Reading) close();
  }

  bool open() const { return stage_ != Stage::Closed; }

 private:
  // Reading covers the header, the 100-continue reply and the body. Waiting means the serving loop
  // has the request. Closed is final: write() and close() do nothing after it.
  enum class Stage { Reading, Waiting, Writing, Closed };

  void readHeader() {
    stage_ = Stage::Reading;
    // A Beast parser handles a single message, so each request gets a new one. buffer_ is kept,
    // since it may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    // The size is judged after authentication, so strangers always get 401.
    parser_->body_limit(boost::none);
    // One deadline for header and body together; readBody does not renew it.
    stream_.expires_after(context_.timings.readTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->onHeader(error);
                            });
  }

  void onHeader(const beast::error_code& error) {
    if (closing_) return close();
    if (error) {
      if (isMalformedRequest(error)) return write(errorResponse(400, kBadBody), true);
      return close();
    }
    const BridgeRequest head = requestHeadOf(parser_->get());
    // Strangers are answered before their body is read.
    if (!isAuthorized(head.authorization, context_.token) || !isAcceptedOrigin(head.origin)) {
      BridgeResponse refusal = errorResponse(401, kUnauthorized);
      if (head.challenge) refusal.proof = bridgeProof(context_.token, context_.port, *head.challenge);
      // Must close: the body is still unread, and its bytes would otherwise be parsed as the next
      // request's header.
      return write(std::move(refusal), true);
    }
    // A declared length is judged before reading the body: 33554432 bytes pass, 33554433 get a
    // 400.
    if (parser_->content_length().value_or(0) > kMaxBodyBytes) {
      return write(errorResponse(400, kBadBody), true);
    }
    parser_->body_limit(kMaxBodyBytes);  // bounds chunked bodies
    // Such a client holds its body back until told to go on. The handler owns the interim
    // response, because async_write keeps only a reference to it.
    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
      auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                         parser_->get().version());
      http::async_write(stream_, *proceed,
                        [self = shared_from_this(), proceed](beast::error_code writeError,
                                                             std::size_t) {
                          if (writeError) return self->close();
                          self->readBody();
                        });
      return;
    }
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->onBody(error);
                     });
  }

  void onBody(const beast::error_code& error) {
    if (closing_) return close();
    if (error == http::error::body_limit || (error && isMalformedRequest(error))) {
      return write(errorResponse(400, kBadBody), true);
    }
    if (error) return close();
    // The parser gives up its message here, so what write() needs later is saved in keepAlive_ and
    // version_.
    auto message = parser_->release();
    BridgeRequest request = requestHeadOf(message);
    request.body = std::move(message.body());
    keepAlive_ = message.keep_alive();
    version_ = message.version();
    stage_ = Stage::Waiting;
    // Time spent in the serving loop is not the client's, so the read deadline is lifted; write()
    // sets a fresh one.
    stream_.expires_never();
    // No further read starts until the answer is written, so a connection has at most one request
    // in the queue and its answers keep their order.
    context_.queue.push(QueuedRequest{std::move(request), shared_from_this()});
  }

  void write(BridgeResponse response, bool closeAfter) {
    if (stage_ == Stage::Closed) return;
    stage_ = Stage::Writing;
    auto message = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), version_);
    message->set(http::field::content_type, "application/json");
    if (!response.proof.empty()) message->set(kProofHeader, response.proof);
    // Set after the version is known, because HTTP/1.0 and 1.1 express keep-alive differently.
    message->keep_alive(keepAlive_ && !closeAfter);
    message->body() = std::move(response.body);
    // Derives Content-Length from the body, so it has to follow the assignment above.
    message->prepare_payload();
    stream_.expires_after(context_.timings.readTimeout);
    // The handler holds the message, which must outlive the asynchronous write, and rereads
    // closing_ because shutdown() may have run meanwhile.
    http::async_write(stream_, *message,
                      [self = shared_from_this(), message](beast::error_code error, std::size_t) {
                        if (error || !message->keep_alive() || self->closing_) return self->close();
                        self->readHeader();
                      });
  }

  // May be called repeatedly. Closing the socket makes pending operations finish with an error,
  // and their handlers end up here again.
  void close() {
    if (stage_ == Stage::Closed) return;
    stage_ = Stage::Closed;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  SessionContext& context_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Stage stage_ = Stage::Reading;
  bool keepAlive_ = false;
  unsigned version_ = 11;
  bool closing_ = false;
};

}  // namespace

struct BridgeListener::Impl {
  Impl(std::shared_ptr<McpState> sharedState, McpRequestSink requestSink, std::string token,
       BridgeTimings timings)
      : state(std::move(sharedState)), sink(std::move(requestSink)),
        context{std::move(token), timings, {}, 0} {}

  std::shared_ptr<McpState> state;
  McpRequestSink sink;
  SessionContext context;
  asio::io_context io;
  // Keeps io.run() from returning when no operation is pending; serve() releases it as its last
  // step.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  tcp::acceptor acceptor{io};
  asio::steady_timer retryTimer{io};
  std::vector<std::weak_ptr<BridgeSession>> sessions;  // I/O thread only
  std::uint16_t port = 0;
  // Cleared once by stop() and not set again, so a listener cannot be restarted.
  std::atomic<bool> active{true};
  std::atomic<bool> ioEnded{false};
  std::thread ioThread;
  std::thread loopThread;

  void accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      // Closing the acceptor completes the pending accept too; returning without a new one lets
      // the I/O thread finish.
      if (!acceptor.is_open()) return;
      if (error) {
        // Out of descriptors and the like: try again later, keep serving.
        std::fprintf(stderr, "[bridge] accept failed: %s\n", error.message().c_str());
        retryTimer.expires_after(context.timings.pollInterval);
        // Cancelling the timer also runs this handler, so it asks whether the acceptor is still
        // open.
        retryTimer.async_wait([this](beast::error_code) {
          if (acceptor.is_open()) accept();
        });
        return;
      }
      // Closed sessions are dropped first so that they do not count towards the limit.
      std::erase_if(sessions, [](const auto& weak) {
        const auto session = weak.lock();
        return !session || !session->open();
      });
      // With 64 sessions open, the next socket is destroyed at the end of this handler, which
      // closes it unanswered.
      if (sessions.size() < kMaxConnections) {
        // Headers and body may leave in separate writes: without this the
        // second waits for the client's (delayed) acknowledgement.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<BridgeSession>(std::move(socket), context);
        sessions.push_back(session);
        session->start();
      }
      accept();
    });
  }

  void closeAcceptor() {
    beast::error_code ignored;
    acceptor.close(ignored);
    retryTimer.cancel();
  }

  // The serving loop (one request at a time).
  void serve() {
    const ServeBridgeContext serveContext{*state, sink, context.token, context.timings.replyWait};
    while (active.load()) {
      auto item = context.queue.popFor(context.timings.pollInterval);
      if (!item) continue;
      // Stopped while waiting for this item: it goes back so that takeAll below closes it with the
      // others.
      if (!active.load()) {
        context.queue.push(std::move(*item));
        break;
      }
      BridgeResponse response = handleBridgeRequest(item->request, serveContext);
      // Posted rather than called, because the session belongs to the I/O thread.
      asio::post(io, [session = std::move(item->session), response = std::move(response)]() mutable {
        session->deliver(std::move(response));
      });
    }
    // Requests still queued were made to a stopped bridge: closed unanswered.
    for (auto& item : context.queue.takeAll()) {
      asio::post(io, [session = std::move(item.session)] { session->deliver(std::nullopt); });
    }
    // The I/O thread ends once the last answer is written.
    asio::post(io, [this] {
      closeAcceptor();
      for (const auto& weak : sessions) {
        if (const auto session = weak.lock()) session->shutdown();
      }
      work.reset();
    });
  }
};

BridgeListener::BridgeListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Each step runs only if the one before succeeded. An error returns before any thread exists, so
// dropping the Impl is enough cleanup.
std::variant<std::unique_ptr<BridgeListener>, std::string> BridgeListener::open(
    std::uint16_t port, std::string token, std::shared_ptr<McpState> state, McpRequestSink sink,
    BridgeTimings timings) {
  auto impl = std::make_unique<Impl>(std::move(state), std::move(sink), std::move(token), timings);
  beast::error_code error;
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  impl->acceptor.open(endpoint.protocol(), error);
  if (!error) impl->acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) impl->acceptor.bind(endpoint, error);
  if (!error) impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return error.message();
  // Asks the socket, since port 0 lets the system choose. Both copies are set before the threads
  // start, which is why they are read without a lock.
  impl->port = impl->acceptor.local_endpoint().port();
  impl->context.port = impl->port;
  impl->accept();
  // Refers to the heap object itself, so it stays valid when the unique_ptr moves into the
  // listener.
  Impl& started = *impl;
  started.ioThread = std::thread([&started] {
    started.io.run();
    started.ioEnded.store(true);
  });
  started.loopThread = std::thread([&started] { started.serve(); });
  return std::make_unique<BridgeListener>(std::move(impl));
}

// Both threads use the Impl by reference and must end before it is freed. This can block for as
// long as the call in progress takes.
BridgeListener::~BridgeListener() {
  stop();
  if (impl_->loopThread.joinable()) impl_->loopThread.join();
  if (impl_->ioThread.joinable()) impl_->ioThread.join();
}

std::uint16_t BridgeListener::port() const { return impl_->port; }

void BridgeListener::stop() {
  if (!impl_->active.exchange(false)) return;
  std::promise<void> closed;
  auto done = closed.get_future();
  // The acceptor is used on the I/O thread, so it is closed there. The wait makes the port free on
  // return and keeps the local promise alive for the handler.
  asio::post(impl_->io, [this, &closed] {
    impl_->closeAcceptor();
    closed.set_value();
  });
  done.wait();
}

// The I/O thread can run out only after serve() has posted its final step, so this one flag speaks
// for both threads.
bool BridgeListener::finished() const { return impl_->ioEnded.load(); }

}  // namespace veltra
