/*
 * Serves one connection in a loop: read() parses a request, handle() picks the answer, and write()
 * sends it, then reads again or closes. handle() tries a WebSocket upgrade first, which gives the
 * connection away, then a stored picture, answered through a callback, and leaves the rest to
 * respondToHttpRequest(). Access is worked out anew from each request. Since write() is what
 * starts the next read(), one request is in hand at a time, and the pending handler's shared
 * pointer keeps the session alive.
 */
#include "host/http_session.h"

#include <chrono>

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "host/asset_source.h"
#include "host/channel_access.h"
#include "host/image_response.h"

namespace veltra {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// A larger body, from 65,537 bytes on, fails the read, and read() then closes the connection
// without an answer.
constexpr std::uint64_t kMaxRequestBodyBytes = 64 * 1024;

// An absent Origin header stays nullopt, so the check can tell it from an empty one; an absent
// Host or Cookie reads as an empty string.
ChannelAccessDecision accessOf(const HttpRequest& request, const HttpSessionContext& context) {
  std::optional<std::string_view> origin;
  if (const auto it = request.find(http::field::origin); it != request.end()) origin = it->value();
  return checkChannelAccess({request[http::field::host], origin, request[http::field::cookie],
                             request.target()},
                            context.token, context.port);
}

// Every answer: no other page may frame the interface, and what it runs and
// reaches is limited to the engine's own files and origin.
void setPageGuards(HttpResponse& response, const HttpSessionContext& context) {
  if (!context.contentSecurityPolicy.empty()) {
    response.set("Content-Security-Policy", context.contentSecurityPolicy);
  }
  response.set("X-Frame-Options", "DENY");
}

HttpResponse textResponse(const HttpRequest& request, const HttpSessionContext& context,
                          http::status status, std::string text) {
  HttpResponse response{status, request.version()};
  response.set(http::field::server, "veltra");
  setPageGuards(response, context);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(text);
  response.prepare_payload();
  return response;
}

bool acceptsGzip(const HttpRequest& request) {
  const std::string_view accepted = request[http::field::accept_encoding];
  return accepted.find("gzip") != std::string_view::npos;
}

}  // namespace

HttpResponse respondToHttpRequest(const HttpRequest& request, const HttpSessionContext& context) {
  // Access comes before method and path: a refused POST to an unknown path gets 401 or 403, not
  // 405 or 404, and so learns nothing about what exists.
  const ChannelAccessDecision decision = accessOf(request, context);
  if (decision.access == ChannelAccess::Forbidden) {
    return textResponse(request, context, http::status::forbidden, "Forbidden\n");
  }
  if (decision.access == ChannelAccess::Unauthorized) {
    return textResponse(request, context, http::status::unauthorized,
                        "Open the address that Veltra printed when it started.\n");
  }
  if (request.method() != http::verb::get) {
    return textResponse(request, context, http::status::method_not_allowed, "Method not allowed\n");
  }
  const std::string_view path = targetPath(request.target());
  auto asset = context.assets ? context.assets->find(path, acceptsGzip(request)) : std::nullopt;
  if (!asset) return textResponse(request, context, http::status::not_found, "Not found\n");

  HttpResponse response{http::status::ok, request.version()};
  response.set(http::field::server, "veltra");
  response.set(http::field::content_type, asset->contentType);
  if (asset->gzipEncoded) response.set(http::field::content_encoding, "gzip");
  response.set(http::field::vary, "Accept-Encoding");
  // Built files under /assets/ carry a content hash in their names.
  response.set(http::field::cache_control,
               path.starts_with("/assets/") ? "public, max-age=31536000, immutable" : "no-cache");
  response.set("X-Content-Type-Options", "nosniff");
  setPageGuards(response, context);
  // The page's address may carry the token: never pass it on as a referrer.
  response.set("Referrer-Policy", "no-referrer");
  // A token taken from the address goes back as a cookie, since relative addresses in the page
  // drop the query. The refusals and the 404 above return without setting it.
  if (decision.tokenFromQuery) response.set(http::field::set_cookie, sessionCookie(context.token, context.port));
  response.keep_alive(request.keep_alive());
  response.body() = std::move(asset->body);
  response.prepare_payload();
  return response;
}

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket,
                         std::shared_ptr<const HttpSessionContext> context)
    : stream_(std::move(socket)), context_(std::move(context)) {}

// Kept apart from the constructor because read() calls shared_from_this(), which needs a
// shared_ptr to own the session already.
void HttpSession::start() { read(); }

void HttpSession::close() {
  beast::error_code ignored;
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

void HttpSession::read() {
  // A parser takes one message only, so each request gets a new one; buffer_ stays, as it may
  // already hold the start of the next request.
  parser_.emplace();
  parser_->body_limit(kMaxRequestBodyBytes);
  parser_->header_limit(16 * 1024);
  // By default the first request has 5 seconds; after an allowed one the limit is 30, idle time
  // included. write() sets no new deadline, so the same one also covers sending the answer.
  stream_.expires_after(authenticated_ ? context_->requestTimeout : context_->anonymousTimeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t) {
                     if (error) return self->close();
                     self->handle(self->parser_->release());
                   });
}

void HttpSession::handle(HttpRequest request) {
  const ChannelAccessDecision decision = accessOf(request, *context_);
  authenticated_ = decision.access == ChannelAccess::Allowed;
  if (beast::websocket::is_upgrade(request)) {
    if (decision.access == ChannelAccess::Allowed && targetPath(request.target()) == "/ipc" &&
        context_->upgrade) {
      // The stream is moved out here, so the session must not read, write or time anything on it
      // afterwards.
      context_->upgrade(std::move(stream_), std::move(request));
      return;
    }
    // An upgrade asked of an interface file's path would come out as 200 with the file; it becomes
    // 404, while 401, 403 and 405 stay as they are.
    HttpResponse refusal = respondToHttpRequest(request, *context_);
    if (refusal.result() == http::status::ok) {
      refusal = textResponse(request, *context_, http::status::not_found, "Not found\n");
    }
    refusal.keep_alive(false);
    return write(std::move(refusal));
  }
  if (serveImage(request)) return;
  HttpResponse response = respondToHttpRequest(request, *context_);
  // A refused request does not keep its connection.
  if (!authenticated_) response.keep_alive(false);
  write(std::move(response));
}

bool HttpSession::serveImage(const HttpRequest& request) {
  const std::string_view hash = imageHashOfPath(targetPath(request.target()));
  if (hash.empty() || !context_->loadImage || request.method() != http::verb::get ||
      accessOf(request, *context_).access != ChannelAccess::Allowed) {
    return false;  // the ordinary answer: refusal, 405 or 404
  }
  // The callback may run after handle() has returned, so it holds its own copy of the request; the
  // hash is copied too, as it only points into the request.
  context_->loadImage(std::string(hash),
                      [self = shared_from_this(), request](std::shared_ptr<const std::string> data) {
                        self->write(imageResponse(request, data));
                      });
  return true;
}

void HttpSession::write(HttpResponse response) {
  // async_write() only refers to the message, so the handler shares its ownership until the
  // sending is done.
  auto shared = std::make_shared<HttpResponse>(std::move(response));
  http::async_write(stream_, *shared,
                    [self = shared_from_this(), shared](beast::error_code error, std::size_t) {
                      if (error || !shared->keep_alive()) return self->close();
                      self->read();
                    });
}

}  // namespace veltra
