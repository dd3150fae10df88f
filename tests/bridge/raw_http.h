#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <boost/asio.hpp>

namespace veltra::testing {

// Sends `bytes` to 127.0.0.1:port as they are and returns everything the
// server writes back until it closes the connection or `wait` passes.
// `halfClose` shuts the sending side after the bytes (a truncated request).
inline std::string rawExchange(std::uint16_t port, const std::string& bytes, bool halfClose = false,
                               std::chrono::milliseconds wait = std::chrono::seconds(5)) {
  namespace asio = boost::asio;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port}, error);
  if (error) return "connect failed: " + error.message();
  asio::write(socket, asio::buffer(bytes), error);
  if (halfClose) socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
  std::string received;
  std::array<char, 4096> chunk{};
  std::function<void()> readMore = [&] {
    socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code readError,
                                                    std::size_t n) {
      received.append(chunk.data(), n);
      if (!readError) readMore();
    });
  };
  readMore();
  io.run_for(wait);
  return received;
}

// The body of a raw HTTP response (after the blank line).
inline std::string bodyOf(const std::string& response) {
  const auto split = response.find("\r\n\r\n");
  return split == std::string::npos ? std::string() : response.substr(split + 4);
}

}  // namespace veltra::testing
