#include "bridge/bridge_client.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace veltra {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::variant<HttpReply, std::string> callBridge(std::uint16_t port, const BridgeCall& call) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  http::request<http::string_body> request(http::string_to_verb(call.method), call.target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  request.set(http::field::content_type, "application/json");
  if (call.token) request.set(http::field::authorization, "Bearer " + *call.token);
  request.body() = call.body;
  request.keep_alive(false);
  request.prepare_payload();

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(boost::none);
  beast::error_code failure;
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);

  stream.expires_after(call.timeout);
  stream.async_connect(endpoint, [&](beast::error_code connectError) {
    if (connectError) {
      failure = connectError;
      return;
    }
    // The request may leave in two writes (headers, body): send both at once.
    beast::error_code ignored;
    stream.socket().set_option(tcp::no_delay(true), ignored);
    http::async_write(stream, request, [&](beast::error_code writeError, std::size_t) {
      if (writeError) {
        failure = writeError;
        return;
      }
      http::async_read(stream, buffer, parser, [&](beast::error_code readError, std::size_t) {
        failure = readError;
      });
    });
  });
  io.run();
  if (failure) return failure.message();
  if (!parser.is_done()) return std::string("no answer");
  return HttpReply{static_cast<int>(parser.get().result_int()), parser.get().body()};
}

}  // namespace veltra
