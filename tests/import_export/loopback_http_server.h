/*
 * Gives fetch tests a real HTTP peer inside the test process. The constructor binds and listens on
 * the caller's thread and then starts a worker, so a client can connect as soon as the object
 * exists. The worker takes one connection at a time, counts it, reads the request headers, writes
 * the stored bytes and closes. The threads share the atomic stop flag and connection counter; the
 * response and the listening socket are set before the worker starts.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace veltra::testing {

// A one-answer HTTP server on 127.0.0.1 for fetch tests: it answers every
// connection with `response` (raw bytes) and counts the connections it saw,
// including those made but never served.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::string response) : response_(std::move(response)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and the system picks a free one, which getsockname reads
    // back below. Several servers can therefore run in one test.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // A connection that poll reported can be gone by the time accept runs. A blocking accept would
    // then hang, and the destructor's join with it.
    fcntl(listener_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttpServer() {
    // The order matters: the flag lets the worker leave its loop, and the socket may be closed
    // only after the join because the worker polls it until then.
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      // The 20 ms limit bounds how long an idle worker takes to notice the stop flag.
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      std::string request;
      char buffer[4096];
      // Reads up to the blank line that ends the headers. A timeout of two seconds, a close or an
      // error ends the reading too, and the answer is sent regardless.
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 2000) <= 0) break;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      std::size_t sent = 0;
      while (sent < response_.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed peer into an error return instead of a signal that would end the test process.
        const ssize_t wrote = send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
      }
      close(client);
    }
  }

  std::string response_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// An HTTP/1.1 response with `status`, extra header lines and `body`.
inline std::string httpResponse(int status, const std::string& body, const std::string& headers = {}) {
  // Extra header lines must each end in CRLF, because the blank line that closes the headers is
  // appended straight after them.
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

}  // namespace veltra::testing
