#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace veltra::testing {

using Headers = std::map<std::string, std::string>;

struct HttpReply {
  unsigned status = 0;
  Headers headers;
  std::string body;
};

// One blocking GET against 127.0.0.1:port. `Host` defaults to the loopback
// authority; a header given with an empty value is left out.
inline HttpReply httpGet(unsigned short port, const std::string& target, Headers headers = {}) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect({boost::asio::ip::address_v4::loopback(), port});
  http::request<http::empty_body> request{http::verb::get, target, 11};
  headers.try_emplace("Host", "127.0.0.1:" + std::to_string(port));
  for (const auto& [name, value] : headers) {
    if (!value.empty()) request.set(name, value);
  }
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  HttpReply reply{response.result_int(), {}, response.body()};
  for (const auto& field : response) reply.headers[std::string(field.name_string())] = field.value();
  return reply;
}

// A blocking WebSocket client of the channel.
class WsClient {
 public:
  explicit WsClient(unsigned short port) : port_(port), socket_(io_) {}

  // Opens `target` (e.g. "/ipc?token=..."); returns the HTTP status of the
  // handshake (101 when upgraded).
  unsigned connect(const std::string& target, Headers headers = {}) {
    namespace beast = boost::beast;
    beast::get_lowest_layer(socket_).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(socket_).connect({boost::asio::ip::address_v4::loopback(), port_});
    beast::get_lowest_layer(socket_).expires_never();
    beast::websocket::stream_base::timeout timeouts{std::chrono::seconds(10),
                                                    std::chrono::seconds(10), false};
    socket_.set_option(timeouts);
    socket_.read_message_max(kMaxMessageBytes);
    std::string host = "127.0.0.1:" + std::to_string(port_);
    if (const auto it = headers.find("Host"); it != headers.end()) {
      host = it->second;
      headers.erase(it);
    }
    socket_.set_option(beast::websocket::stream_base::decorator(
        [headers](beast::websocket::request_type& request) {
          for (const auto& [name, value] : headers) request.set(name, value);
        }));
    beast::websocket::response_type response;
    beast::error_code error;
    socket_.handshake(response, host, target, error);
    return response.result_int();
  }

  // The connection's own socket (its options, its endpoints).
  boost::asio::ip::tcp::socket& tcpSocket() {
    return boost::beast::get_lowest_layer(socket_).socket();
  }

  void send(const std::string& text) { socket_.write(boost::asio::buffer(text)); }
  void sendJson(const nlohmann::json& message) { send(message.dump()); }

  // The next frame, parsed.
  nlohmann::json read() {
    boost::beast::flat_buffer buffer;
    socket_.read(buffer);
    return nlohmann::json::parse(boost::beast::buffers_to_string(buffer.data()));
  }

  // Reads frames until the reply to request `id`; state events met on the
  // way are kept in `events`.
  nlohmann::json readReply(int id, std::vector<nlohmann::json>* events = nullptr) {
    for (;;) {
      nlohmann::json message = read();
      if (message.contains("id") && message["id"] == id) return message;
      if (events) events->push_back(std::move(message));
    }
  }

 private:
  // Snapshots of large workspaces included.
  static constexpr std::size_t kMaxMessageBytes = 256 * 1024 * 1024;

  unsigned short port_;
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
};

}  // namespace veltra::testing
