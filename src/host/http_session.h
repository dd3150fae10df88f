#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace veltra {

class AssetSource;

// Looks up a stored picture's data URL by hash; `done` gets null when there
// is none. Runs on the engine thread; `done` may run before it returns.
using ImageLoader = std::function<void(
    const std::string& hash, std::function<void(std::shared_ptr<const std::string> dataUrl)> done)>;

// What an HTTP connection needs from its server.
struct HttpSessionContext {
  std::string token;
  unsigned short port = 0;
  const AssetSource* assets = nullptr;
  // Sent with every answer to a plain request (see content_security_policy.h).
  std::string contentSecurityPolicy;
  // Takes over the connection of an accepted WebSocket upgrade at /ipc.
  std::function<void(boost::beast::tcp_stream,
                     boost::beast::http::request<boost::beast::http::string_body>)>
      upgrade;
  // Serves GET /images/<hash> when set.
  ImageLoader loadImage;
  // How long a connection may take to send a request, before and after one
  // of its requests has shown the token: a stranger cannot hold connections
  // open for long.
  std::chrono::milliseconds anonymousTimeout = std::chrono::seconds(5);
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
};

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The response to one plain HTTP request (never an upgrade): the access
// checks, then the interface file. Pure, so tests can call it directly.
HttpResponse respondToHttpRequest(const HttpRequest& request, const HttpSessionContext& context);

// One HTTP/1.1 connection: reads requests one after another (keep-alive),
// answers them from the asset source, and hands a WebSocket upgrade at /ipc
// that passes the access checks over to the server.
class HttpSession final : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket,
              std::shared_ptr<const HttpSessionContext> context);
  void start();
  void close();

 private:
  void read();
  void handle(HttpRequest request);
  // True when the request was a picture request, answered (maybe later).
  bool serveImage(const HttpRequest& request);
  void write(HttpResponse response);

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<const HttpSessionContext> context_;
  bool authenticated_ = false;  // a request of this connection showed the token
};

}  // namespace veltra
